/*
 * Turns the state of the X connection into a drawing method, and a method into a surface or a
 * name. Choosing and creating are separate steps, so a caller that gets null for one method can
 * ask for another.
 */
#include "ScreenDCMethod.h"

#include "NullScreenDC.h"
#include "OverlayScreenDC.h"
#include "X11Connection.h"
#include "XorScreenDC.h"

ScreenDCMethod screenDCMethod()
{
#ifdef PV_HAVE_XCB
    xcb_connection_t *c = X11Connection::connection();
    if (!c)
        return ScreenDCMethod::None;
    // The shape extension is not checked here; its absence shows only as null from createScreenDC.
    return X11Connection::compositorRunning(c) ? ScreenDCMethod::Overlay : ScreenDCMethod::RootXor;
#else
    return ScreenDCMethod::None;
#endif
}

std::unique_ptr<ScreenDC> createScreenDC(ScreenDCMethod method, QWidget *window)
{
    switch (method) {
    case ScreenDCMethod::None:
        return std::make_unique<NullScreenDC>();
    case ScreenDCMethod::RootXor:
        return XorScreenDC::create(window);
    case ScreenDCMethod::Overlay:
        return OverlayScreenDC::create(window);
    }
    // Reached only by a value outside the enumeration.
    return nullptr;
}

QString screenDCMethodName(ScreenDCMethod method)
{
    switch (method) {
    case ScreenDCMethod::None:
        return QStringLiteral("none");
    case ScreenDCMethod::RootXor:
        return QStringLiteral("root-xor");
    case ScreenDCMethod::Overlay:
        return QStringLiteral("overlay");
    }
    return QString();
}
