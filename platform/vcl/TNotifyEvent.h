#pragma once

#include <functional>

class QObject;

// An event that passes the object that raised it. An empty one is skipped.
using TNotifyEvent = std::function<void(QObject *Sender)>;

// Raises an event through the application's dispatcher, so that an exception in
// the handler reaches the default error report and ends only that handler.
void fire(const TNotifyEvent &event, QObject *sender);
