// A marker view of 1280 × 800 on a document, shown at a zoom with a point of the fabric in the
// middle, for the benches that drag and repaint laid copies.
#pragma once

#include "app/ClothInfo.h"
#include "app/MarkDoc.h"
#include "view/MarkView.h"

#include <QCoreApplication>

struct BenchView {
    BenchView(CMarkDoc& doc, float zoom, FloatPoint middle) : view(&doc)
    {
        view.resize(1280, 800);
        view.show();
        QCoreApplication::processEvents();
        CClothInfo fabric = *doc.GetFabric();
        view.SetFabric(&fabric);
        view.ApplyZoom(zoom);
        view.ModelToLogicalF(&middle, 1);
        view.ScrollToLogical(static_cast<int>(middle.x), static_cast<int>(middle.y));
        QCoreApplication::processEvents();
    }
    CPoint At(float x, float y) const
    {
        FloatPoint m{x, y};
        CPoint c;
        view.ModelToClient(&m, 1, &c);
        return c;
    }
    CMarkView view;
};
