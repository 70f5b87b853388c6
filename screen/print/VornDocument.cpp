/*
 * Builds the document objects and a word-processor widget that holds one document; its Compute and
 * DrawCustomPage hand straight over to TVornWord.
 */
#include "screen/print/VornDocument.h"

namespace vorndocument {

clsDocObject::clsDocObject(int kind, const vcl::TRect& rect) : Kind(kind), Rect(rect) {}

clsDocObject::~clsDocObject() = default;

clsDocument::clsDocument(int kind, const vcl::TRect& rect) : clsDocObject(kind, rect), Objects(true), Pictures(true)
{
}

clsDocument::~clsDocument()
{
    // Both lists are emptied here, pictures first, before the members' own destructors run.
    Pictures.Clear(true);
    Objects.Clear(true);
}

}  // namespace vorndocument

namespace condavero {

TVornDocument::TVornDocument(QWidget* parent) : TVornWord(parent), Document(0, vcl::TRect{}) {}

TVornDocument::~TVornDocument() = default;

void TVornDocument::Compute(vcl::TCanvas* canvas)
{
    TVornWord::Compute(canvas);
}

bool TVornDocument::DrawCustomPage(vcl::TCanvas* canvas, int page)
{
    return TVornWord::DrawCustomPage(canvas, page);
}

}  // namespace condavero
