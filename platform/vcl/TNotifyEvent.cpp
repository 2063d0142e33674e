/*
 * Wraps the handler call for TApplication::dispatch, testing first that a handler is set.
 */
#include "TNotifyEvent.h"

#include "TApplication.h"

void fire(const TNotifyEvent &event, QObject *sender)
{
    if (event)
        TApplication::dispatch([&] { event(sender); });
}
