#pragma once

#include "TRect.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

class QWidget;

// Stands in for the screen while it lives: every surface acquired through
// GetDC() is a recording one, and the recorder keeps, in order, which window
// each surface was acquired for (null for the whole screen), every rectangle
// drawn on it and when it was released. Destroying the recorder restores the
// real surfaces. Tests of the animator and of outline drags use it.
class ScreenDCRecorder
{
public:
    enum Kind { Acquired, Drawn, Released };
    struct Event
    {
        Kind kind = Acquired;
        QWidget *window = nullptr; // the window the surface was acquired for
        TRect rect;                // the rectangle drawn (Drawn only)
        std::uint32_t tick = 0;    // GetTickCount() when it happened
    };

    ScreenDCRecorder();
    ~ScreenDCRecorder();
    ScreenDCRecorder(const ScreenDCRecorder &) = delete;
    ScreenDCRecorder &operator=(const ScreenDCRecorder &) = delete;

    const QList<Event> &events() const { return *m_events; }
    // The rectangles drawn, in order, on every surface.
    QList<TRect> drawn() const;
    // Surfaces acquired and not yet released.
    int openSurfaces() const;
    void clear() { m_events->clear(); }

    // "L,T,R,B", the form in which tests compare rectangles.
    static QString toString(const TRect &rect);

private:
    std::shared_ptr<QList<Event>> m_events;
};
