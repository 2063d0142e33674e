#pragma once

#include <QImage>
#include <QWidget>

// A picture control: shows its image stretched over its whole area.
class TImage : public QWidget
{
    Q_OBJECT
public:
    explicit TImage(QWidget *parent = nullptr);

    const QImage &Picture() const { return m_picture; }
    // Copies the image; later changes to the caller's image do not reach it.
    void setPicture(const QImage &picture);

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QImage m_picture;
};
