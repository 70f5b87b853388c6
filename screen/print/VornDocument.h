#pragma once

// A small object model beside the page document: an abstract document object, a document holding named objects and
// named pictures (recorded paint commands, the metafiles of the page engine), and a page-document device that
// carries one document and lays out and draws exactly as the page document.

#include "screen/print/VornWord.h"

#include "engine/VornBase/clsCollection.h"
#include "engine/VornBase/clsString.h"

#include <QPicture>

namespace vorndocument {

class clsDocObject {
public:
    clsDocObject(int kind, const vcl::TRect& rect);
    virtual ~clsDocObject();
    clsDocObject(const clsDocObject&) = delete;
    clsDocObject& operator=(const clsDocObject&) = delete;

    // Whether the object can be laid out and drawn.
    virtual bool Componi() = 0;
    virtual bool Disegna() = 0;

    int Kind;
    vcl::TRect Rect;
    vcl::TRect Rect2;
};

class clsDocument : public clsDocObject {
public:
    clsDocument(int kind, const vcl::TRect& rect);
    ~clsDocument() override;

    bool Componi() override { return true; }
    bool Disegna() override { return true; }

    // Both own their values: the pictures are freed first, then the objects.
    vornbase::clsCollection<clsDocObject, vornbase::clsString> Objects;
    vornbase::clsCollection<QPicture, vornbase::clsString> Pictures;
};

}  // namespace vorndocument

namespace condavero {

class TVornDocument : public TVornWord {
public:
    explicit TVornDocument(QWidget* parent = nullptr);
    ~TVornDocument() override;

    void Compute(vcl::TCanvas* canvas) override;
    bool DrawCustomPage(vcl::TCanvas* canvas, int page) override;

    vorndocument::clsDocument Document;
};

}  // namespace condavero
