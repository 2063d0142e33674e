#include "frm_about.h"

#include "Artwork.h"
#include "Fonts.h"
#include "TApplication.h"
#include "TBitBtn.h"
#include "TImage.h"
#include "TLabelEffect.h"
#include "TScreen.h"
#include "frm_main.h"

#include <QCoreApplication>

TFRMABOUT *FRMABOUT = nullptr;

namespace {
TLabelEffect *effectLabel(QWidget *parent, const char *name, const QRect &bounds, int height,
                          const QString &caption)
{
    auto *label = new TLabelEffect(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(bounds);
    label->setFont(Fonts::timesNewRoman(height));
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, QColor(128, 128, 128));
    label->setPalette(p);
    label->setText(caption);
    return label;
}
} // namespace

TFRMABOUT::TFRMABOUT(QWidget *parent)
    : TForm(parent)
{
    FRMABOUT = this;
    setObjectName(QStringLiteral("FRMABOUT"));
    setCaption(QStringLiteral("About"));
    setBorderStyle(bsDialog);
    setFormStyle(fsStayOnTop);
    setFont(Fonts::msSansSerif(-11));
    setFixedSize(306, 149);
    // Centred by its frame at its first showing: the window manager's word on
    // that frame comes in while the rest is built.
    askFrameMargins();

    Image2 = new TImage(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(0, 0, 306, 149);
    Image1 = new TImage(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(2, 2, 114, 41);
    Image1->setPicture(Artwork::badge());
    Image1->setAccessibleName(QStringLiteral("Logo di Parvolino"));
    Image2->setAccessibleName(QStringLiteral("Sfondo"));
    LabelEffect1 = effectLabel(this, "LabelEffect1", QRect(111, 3, 193, 38), -24, QStringLiteral("Parvolino"));
    LabelEffect3 = effectLabel(this, "LabelEffect3", QRect(2, 46, 306, 27), -19,
                               QStringLiteral("Il gruppo di Parvolino"));
    LabelEffect4 = effectLabel(this, "LabelEffect4", QRect(2, 72, 306, 25), -19,
                               QStringLiteral("parvolino@example.org"));
    w = effectLabel(this, "w", QRect(2, 96, 304, 25), -19, QStringLiteral("www.example.org/parvolino"));
    BitBtn1 = new TBitBtn(this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(120, 122, 65, 22);
    BitBtn1->setKind(TBitBtn::bkOK);
    BitBtn1->OnClick = [this](QObject *s) { BitBtn1Click(s); };
    BitBtn1->setFocus();
    // The version, the package's, is told to screen readers; the box shows none.
    setAccessibleName(QStringLiteral("Informazioni su Parvolino"));
    setAccessibleDescription(QStringLiteral("Parvolino %1").arg(QCoreApplication::applicationVersion()));
    TApplication::dispatch([this] { FormCreate(this); });
}

void TFRMABOUT::FormCreate(QObject *)
{
    // The main window's background; the same picture before the main window
    // exists, as the splash is shown first.
    Image2->setPicture(Form1 ? Form1->Image2->Picture() : Artwork::backgroundGradient());
}

void TFRMABOUT::BitBtn1Click(QObject *)
{
    Close();
}

void TFRMABOUT::showEvent(QShowEvent *e)
{
    if (!m_placed) {
        // Centred by the window's outer size, never above or left of the
        // screen. A box not framed yet is placed by its client area, which
        // goes where the centred frame will hold it; the window manager is
        // asked what frame it will add.
        m_placed = true;
        const QMargins frame = FrameMargins();
        const QSize outer = size().grownBy(frame);
        const int left = qMax(0, (Screen().Width() - outer.width()) / 2);
        const int top = qMax(0, (Screen().Height() - outer.height()) / 2);
        const bool framed = frameGeometry() != geometry();
        move(framed ? QPoint(left, top) : QPoint(left + frame.left(), top + frame.top()));
    }
    TForm::showEvent(e);
}
