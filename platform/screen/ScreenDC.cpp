#include "ScreenDC.h"

#include "NullScreenDC.h"
#include "ScreenDCMethod.h"

namespace {

ScreenDCFactory &installedFactory()
{
    static ScreenDCFactory factory;
    return factory;
}

// The method that suits the screen now; an overlay that cannot be had (no
// shape extension) falls back to drawing on the root window, and no X server
// at all to a surface that draws nothing.
std::unique_ptr<ScreenDC> realScreenDC(QWidget *window)
{
    const ScreenDCMethod method = screenDCMethod();
    std::unique_ptr<ScreenDC> dc = createScreenDC(method, window);
    if (!dc && method == ScreenDCMethod::Overlay)
        dc = createScreenDC(ScreenDCMethod::RootXor, window);
    if (!dc)
        dc = std::make_unique<NullScreenDC>();
    return dc;
}

} // namespace

std::unique_ptr<ScreenDC> GetDC(QWidget *window)
{
    if (const ScreenDCFactory &factory = installedFactory()) {
        if (std::unique_ptr<ScreenDC> dc = factory(window))
            return dc;
        return std::make_unique<NullScreenDC>();
    }
    return realScreenDC(window);
}

void setScreenDCFactory(ScreenDCFactory factory)
{
    installedFactory() = std::move(factory);
}
