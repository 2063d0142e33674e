/*
 * Installs a factory whose surfaces append to one shared list, which the queries then scan from
 * the start. Keep one recorder alive at a time: the factory slot holds a single function, and the
 * destructor empties it.
 */
#include "ScreenDCRecorder.h"

#include "RecordingScreenDC.h"
#include "ScreenDC.h"

ScreenDCRecorder::ScreenDCRecorder()
    : m_events(std::make_shared<QList<Event>>())
{
    // The surfaces share the list, so one that outlives the recorder still
    // has somewhere to write.
    setScreenDCFactory([events = m_events](QWidget *window) -> std::unique_ptr<ScreenDC> {
        return std::make_unique<RecordingScreenDC>(events, window);
    });
}

ScreenDCRecorder::~ScreenDCRecorder()
{
    setScreenDCFactory({});
}

QList<TRect> ScreenDCRecorder::drawn() const
{
    QList<TRect> rects;
    for (const Event &e : *m_events) {
        if (e.kind == Drawn)
            rects.append(e.rect);
    }
    return rects;
}

// Acquired, Acquired, Released gives 1. Call clear() only with no surface open, since a Released
// event without its Acquired lowers the count.
int ScreenDCRecorder::openSurfaces() const
{
    int open = 0;
    for (const Event &e : *m_events) {
        if (e.kind == Acquired)
            ++open;
        else if (e.kind == Released)
            --open;
    }
    return open;
}

QString ScreenDCRecorder::toString(const TRect &rect)
{
    return QStringLiteral("%1,%2,%3,%4").arg(rect.Left).arg(rect.Top).arg(rect.Right).arg(rect.Bottom);
}
