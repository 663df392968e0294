/*
 * Turns a cursor identifier into a Qt shape through one stateless switch, so every input gives a
 * shape.
 */
#include "qt/CursorShapes.h"

namespace dzqt {

Qt::CursorShape CursorShape(vcl::TCursor ACursor) {
    switch (ACursor) {
        case vcl::crNone: return Qt::BlankCursor;
        case vcl::crCross: return Qt::CrossCursor;
        case vcl::crIBeam: return Qt::IBeamCursor;
        case vcl::crSizeNESW: return Qt::SizeBDiagCursor;
        case vcl::crSizeNS: return Qt::SizeVerCursor;
        case vcl::crSizeNWSE: return Qt::SizeFDiagCursor;
        case vcl::crSizeWE: return Qt::SizeHorCursor;
        case vcl::crUpArrow: return Qt::UpArrowCursor;
        case vcl::crHourGlass: return Qt::WaitCursor;
        case vcl::crDrag: return Qt::DragMoveCursor;
        case vcl::crNoDrop: return Qt::ForbiddenCursor;
        case vcl::crHSplit: return Qt::SplitHCursor;
        case vcl::crVSplit: return Qt::SplitVCursor;
        // Shares its shape with crNoDrop, so a shape can't be mapped back to one identifier.
        case vcl::crNo: return Qt::ForbiddenCursor;
        case vcl::crAppStart: return Qt::BusyCursor;
        case vcl::crHelp: return Qt::WhatsThisCursor;
        case vcl::crHandPoint: return Qt::PointingHandCursor;
        case vcl::crSizeAll: return Qt::SizeAllCursor;
        // Identifiers without a case, including unknown values, get the plain arrow.
        default: return Qt::ArrowCursor;
    }
}

}  // namespace dzqt
