#include "LessonSession.h"

LessonSession::LessonSession(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("LessonSession"));
}
