#pragma once

#include "ScreenDC.h"
#include "ScreenDCRecorder.h"

#include <memory>

// The surface a ScreenDCRecorder hands out: writes its acquisition, each
// rectangle drawn and its release into the recorder's list, draws nothing.
class RecordingScreenDC : public ScreenDC
{
public:
    RecordingScreenDC(std::shared_ptr<QList<ScreenDCRecorder::Event>> events, QWidget *window);
    ~RecordingScreenDC() override;

    void drawFocusRect(const TRect &rect) override;

private:
    std::shared_ptr<QList<ScreenDCRecorder::Event>> m_events;
    QWidget *m_window;
};
