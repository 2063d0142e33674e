#pragma once

class QWidget;
class QRect;

// How a child control places itself in its parent's client area. Aligned
// children are laid out in creation order: top and bottom ones take full-width
// strips, left and right ones full-height strips of what remains, and a client
// one fills the rest.
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

void setAlign(QWidget *child, TAlign align);
TAlign alignOf(const QWidget *child);

// Lays out parent's visible aligned children inside area (parent coordinates).
void alignChildren(QWidget *parent, const QRect &area);
