#pragma once

#include "screen/print/VornPrinter.h"

#include "screen/platform/vcl/TCanvas.h"

#include <QString>

#include <vector>

// A page device of a fixed number of pages, each showing its texts; it records the pages it drew.
class TestDevice : public condavero::TVornPrinter {
public:
    explicit TestDevice(int pages = 1, int contentWidthDmm = 0) : pages_(pages), contentWidthDmm_(contentWidthDmm)
    {
        PageWidthDmm = 2100;
        PageHeightDmm = 2970;
        PageLeftMargin = PageRightMargin = PageTopMargin = PageBottomMargin = 50;
    }

    int GetContentWidthDmm() override { return contentWidthDmm_; }
    void Compute(vcl::TCanvas* canvas) override
    {
        TVornPrinter::Compute(canvas);
        verticalPages_ = pages_;
    }
    bool DrawCustomPage(vcl::TCanvas* canvas, int page) override
    {
        Drawn.push_back(page);
        canvas->TextOut(MarginLeftPx(), MarginTopPx(), QStringLiteral("Pagina %1 città €").arg(page + 1));
        return true;
    }

    std::vector<int> Drawn;

private:
    int pages_;
    int contentWidthDmm_;
};

// The text of a PDF through pdftotext, and its page count and page size through pdfinfo.
QString PdfText(const QString& fileName);
QString PdfInfo(const QString& fileName);
