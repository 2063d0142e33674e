#include "PanelZoom.h"

#include "ApplicationKeys.h"
#include "ERegistryException.h"
#include "PanelSettings.h"
#include "TApplication.h"
#include "TListBox.h"
#include "TPanel.h"
#include "TRegistry.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QWheelEvent>

#include <array>
#include <cmath>

namespace {
// The levels Ctrl+plus and Ctrl+minus step through.
constexpr std::array<int, 14> kLevels{50, 67, 80, 90, 100, 110, 125, 150, 175, 200, 250, 300, 350, 400};

const QString kZoomValue = QStringLiteral("Zoom");
// The section of the presenting zoom, beside the panels' own.
const QString kPresentingSection = QStringLiteral("Presentazione");

// Hands the application's key events to a test before any shortcut sees them.
class KeyWatcher : public QObject
{
public:
    KeyWatcher(QObject *parent, std::function<bool(QKeyEvent *, bool)> handle)
        : QObject(parent), m_handle(std::move(handle))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The override comes first, to any shortcut: taken, it keeps the
        // key from the shortcuts (Ctrl+Shift+= is also Ctrl++ to them) and
        // the key press itself follows.
        if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)
            if (m_handle(static_cast<QKeyEvent *>(event), event->type() == QEvent::KeyPress)) {
                event->accept();
                return true;
            }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<bool(QKeyEvent *, bool)> m_handle;
};
} // namespace

int PanelZoom::larger(int percent)
{
    for (int level : kLevels)
        if (level > percent)
            return level;
    return MaxPercent;
}

int PanelZoom::smaller(int percent)
{
    for (auto it = kLevels.rbegin(); it != kLevels.rend(); ++it)
        if (*it < percent)
            return *it;
    return MinPercent;
}

int PanelZoom::parse(const QString &stored)
{
    bool ok = false;
    const int percent = stored.trimmed().toInt(&ok);
    return ok ? qBound(MinPercent, percent, MaxPercent) : DesignedPercent;
}

int PanelZoom::scaled(int size, int percent)
{
    return qMax(1, int(std::lround(double(size) * percent / 100.0)));
}

PanelZoom::PanelZoom(QWidget *window)
    : QObject(window)
{
    ApplicationKeys::add(window, QStringLiteral("ZoomInAction"), this, [this] { zoomIn(); });
    ApplicationKeys::add(window, QStringLiteral("ZoomOutAction"), this, [this] { zoomOut(); });
    ApplicationKeys::add(window, QStringLiteral("ZoomResetAction"), this, [this] { reset(); });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (Panel *p = find(now))
            m_lastFocused = p->panel;
    });
    // The presenting keys (listed, watched, in the table of keys), in every
    // window of the program. A key held down steps once per repeat, as the
    // panel keys do.
    new KeyWatcher(this, [this](QKeyEvent *key, bool press) {
        const int step = presentingStep(key);
        if (step == 0)
            return false;
        if (press)
            TApplication::dispatch([this, step] {
                if (step > 1)
                    presentReset();
                else if (step > 0)
                    presentLarger();
                else
                    presentSmaller();
            });
        return true;
    });
}

int PanelZoom::presentingStep(const QKeyEvent *event)
{
    // Ctrl+Alt and the zoom keys, Shift or not: plus needs Shift on an
    // American keyboard (Ctrl+Shift+= is Ctrl+plus there, the panel's own
    // zoom), and Shift gives * on the Italian plus key and = on its 0.
    const Qt::KeyboardModifiers mods =
        event->modifiers() & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier | Qt::ShiftModifier);
    if (mods != (Qt::ControlModifier | Qt::AltModifier))
        return 0;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Asterisk:
        return 1;
    case Qt::Key_Equal:
        return shift ? 2 : 1;
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
        return -1;
    case Qt::Key_0:
    case Qt::Key_ParenRight:
        return 2;
    default:
        return 0;
    }
}

void PanelZoom::addPanel(TPanel *panel, const QList<QWidget *> &displays)
{
    Panel p;
    p.panel = panel;
    for (QWidget *w : displays) {
        Display d;
        d.widget = w;
        d.font = w->font();
        d.pixels = d.font.pixelSize() > 0;
        d.size = d.pixels ? d.font.pixelSize() : d.font.pointSizeF();
        if (auto *list = qobject_cast<TListBox *>(w))
            d.itemHeight = list->ItemHeight();
        p.displays << d;
        w->installEventFilter(this);
        if (auto *area = qobject_cast<QAbstractScrollArea *>(w))
            area->viewport()->installEventFilter(this);
    }
    // The kept zoom is read when the panel first floats: by then the panel has
    // used the settings store, and said what was wrong with it.
    panel->installEventFilter(this);
    m_panels << p;
}

void PanelZoom::addStripLabel(QWidget *label)
{
    m_stripLabels << StripLabel{label, label->font(), label->size()};
    // Its width at the zoom: the window may give it less room.
    label->setMaximumWidth(label->width());
    if (m_presenting != DesignedPercent)
        applyStrip();
}

int PanelZoom::shownPercent(const TPanel *panel) const
{
    return int(std::lround(double(percent(panel)) * m_presenting / 100.0));
}

void PanelZoom::setPresentingPercent(int percent)
{
    // A zoom chosen before the kept one was read replaces it.
    m_presentingLoaded = true;
    percent = qBound(MinPercent, percent, MaxPercent);
    if (percent == m_presenting)
        return;
    m_presenting = percent;
    applyPresenting();
    storePresenting();
}

void PanelZoom::applyPresenting()
{
    for (Panel &p : m_panels)
        apply(p);
    applyStrip();
}

void PanelZoom::presentLarger()
{
    setPresentingPercent(larger(m_presenting));
}

void PanelZoom::presentSmaller()
{
    setPresentingPercent(smaller(m_presenting));
}

void PanelZoom::presentReset()
{
    setPresentingPercent(DesignedPercent);
}

void PanelZoom::applyStrip()
{
    m_applying = true;
    for (const StripLabel &l : m_stripLabels) {
        if (!l.widget)
            continue;
        QFont font = l.font;
        if (font.pixelSize() > 0)
            font.setPixelSize(scaled(font.pixelSize(), m_presenting));
        else
            font.setPointSizeF(qMax(1.0, font.pointSizeF() * m_presenting / 100.0));
        l.widget->setFont(font);
        const QSize size(scaled(l.size.width(), m_presenting), scaled(l.size.height(), m_presenting));
        l.widget->setMaximumWidth(size.width());
        l.widget->resize(size);
    }
    m_applying = false;
    if (OnStripChanged)
        OnStripChanged();
}

void PanelZoom::loadPresenting()
{
    if (m_presentingLoaded)
        return;
    m_presentingLoaded = true;
    const int percent = readPercent(kPresentingSection);
    if (percent == m_presenting)
        return;
    m_presenting = percent;
    applyPresenting();
}

void PanelZoom::storePresenting()
{
    writePercent(kPresentingSection, m_presenting);
}

int PanelZoom::readPercent(const QString &section)
{
    int percent = DesignedPercent;
    try {
        TRegistry reg;
        if (OnStoreProblem)
            OnStoreProblem(reg.Notice());
        reg.OpenKey(PanelSettings::key());
        if (reg.ValueExists(section, kZoomValue))
            percent = parse(reg.ReadString(section, kZoomValue));
    } catch (const ERegistryException &e) {
        // The designed size is shown; what is wrong with the store has been
        // said by the panels when they floated.
        if (OnStoreProblem)
            OnStoreProblem(e.message());
    }
    return percent;
}

void PanelZoom::writePercent(const QString &section, int percent)
{
    try {
        TRegistry reg;
        if (OnStoreProblem)
            OnStoreProblem(reg.Notice());
        reg.OpenKey(PanelSettings::key());
        reg.WriteString(section, kZoomValue, QString::number(percent));
    } catch (const ERegistryException &e) {
        // The zoom stays for this run.
        if (OnStoreProblem)
            OnStoreProblem(e.message()
                           + QStringLiteral(".\nIl programma continua: la dimensione del testo dei pannelli resta "
                                            "in memoria, ma non sarà salvata."));
    }
}

PanelZoom::Panel *PanelZoom::find(const QObject *object)
{
    for (const QObject *o = object; o; o = o->parent())
        for (Panel &p : m_panels)
            if (p.panel == o)
                return &p;
    return nullptr;
}

const PanelZoom::Panel *PanelZoom::find(const QObject *object) const
{
    return const_cast<PanelZoom *>(this)->find(object);
}

int PanelZoom::percent(const TPanel *panel) const
{
    for (const Panel &p : m_panels)
        if (p.panel == panel)
            return p.percent;
    return DesignedPercent;
}

void PanelZoom::setPercent(TPanel *panel, int percent)
{
    Panel *p = find(panel);
    if (!p || p->panel != panel)
        return;
    // A zoom chosen before the kept one was read replaces it.
    p->loaded = true;
    percent = qBound(MinPercent, percent, MaxPercent);
    if (percent == p->percent)
        return;
    p->percent = percent;
    apply(*p);
    store(*p);
}

void PanelZoom::load(TPanel *panel)
{
    Panel *p = find(panel);
    if (!p || p->panel != panel)
        return;
    p->loaded = true;
    loadPresenting();
    const int percent = readPercent(PanelSettings::section(panel));
    if (percent != p->percent) {
        p->percent = percent;
        apply(*p);
    }
}

void PanelZoom::store(const Panel &panel)
{
    writePercent(PanelSettings::section(panel.panel), panel.percent);
}

void PanelZoom::apply(Panel &panel)
{
    m_applying = true;
    const int shown = shownPercent(panel.panel);
    for (Display &d : panel.displays) {
        QWidget *w = d.widget;
        if (!w)
            continue;
        QFont font = d.font;
        const double size = d.size * shown / 100.0;
        if (d.pixels)
            font.setPixelSize(qMax(1, int(std::lround(size))));
        else
            font.setPointSizeF(qMax(1.0, size));
        w->setFont(font);
        if (auto *list = qobject_cast<TListBox *>(w); list && d.itemHeight > 0)
            list->setItemHeight(scaled(d.itemHeight, shown));
        // A caption that wraps its words takes the height its text needs.
        if (auto *label = qobject_cast<QLabel *>(w); label && label->wordWrap() && label->width() > 0) {
            const int h = label->text().isEmpty() ? label->fontMetrics().height() + 2
                                                  : label->heightForWidth(label->width());
            if (h > 0)
                label->resize(label->width(), h);
        }
    }
    panel.panel->realign();
    m_applying = false;
}

void PanelZoom::fontChosen(Panel &panel, Display &display)
{
    // The learner's font is shown as chosen: the designed size it stands for
    // is what gives it at the panel's zoom.
    const QFont chosen = display.widget->font();
    display.font = chosen;
    display.pixels = chosen.pixelSize() > 0;
    display.size = (display.pixels ? chosen.pixelSize() : chosen.pointSizeF()) * 100.0 / shownPercent(panel.panel);
}

TPanel *PanelZoom::focusedPanel() const
{
    if (const Panel *p = find(QApplication::focusWidget()))
        return p->panel;
    return m_lastFocused;
}

void PanelZoom::zoomIn()
{
    if (TPanel *panel = focusedPanel())
        setPercent(panel, larger(percent(panel)));
}

void PanelZoom::zoomOut()
{
    if (TPanel *panel = focusedPanel())
        setPercent(panel, smaller(percent(panel)));
}

void PanelZoom::reset()
{
    if (TPanel *panel = focusedPanel())
        setPercent(panel, DesignedPercent);
}

bool PanelZoom::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
        for (Panel &p : m_panels)
            if (p.panel == watched && !p.loaded) {
                TApplication::dispatch([this, &p] { load(p.panel); });
                break;
            }
        break;
    case QEvent::FontChange:
        if (!m_applying)
            if (Panel *p = find(watched))
                for (Display &d : p->displays)
                    if (d.widget == watched)
                        fontChosen(*p, d);
        break;
    case QEvent::Wheel: {
        auto *wheel = static_cast<QWheelEvent *>(event);
        if (!(wheel->modifiers() & Qt::ControlModifier))
            break;
        Panel *p = find(watched);
        if (!p)
            break;
        // One level per notch; a fine wheel adds up to a notch.
        p->wheel += wheel->angleDelta().y();
        TPanel *panel = p->panel;
        while (p->wheel >= 120) {
            p->wheel -= 120;
            TApplication::dispatch([&] { setPercent(panel, larger(percent(panel))); });
        }
        while (p->wheel <= -120) {
            p->wheel += 120;
            TApplication::dispatch([&] { setPercent(panel, smaller(percent(panel))); });
        }
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
