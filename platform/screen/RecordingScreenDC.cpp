/*
 * Appends one timestamped event on construction, on destruction and for each rectangle, to a list
 * it co-owns. The window pointer only labels the events and is never dereferenced here.
 */
#include "RecordingScreenDC.h"

#include "TickCount.h"

RecordingScreenDC::RecordingScreenDC(std::shared_ptr<QList<ScreenDCRecorder::Event>> events, QWidget *window)
    : m_events(std::move(events))
    , m_window(window)
{
    m_events->append({ScreenDCRecorder::Acquired, m_window, TRect{}, GetTickCount()});
}

RecordingScreenDC::~RecordingScreenDC()
{
    m_events->append({ScreenDCRecorder::Released, m_window, TRect{}, GetTickCount()});
}

void RecordingScreenDC::drawFocusRect(const TRect &rect)
{
    m_events->append({ScreenDCRecorder::Drawn, m_window, rect, GetTickCount()});
}
