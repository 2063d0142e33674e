/*
 * Builds a borderless, stay-on-top help window: a text box laid over a picture borrowed from the
 * main window. The constructor creates the controls and connects the form's events; after that,
 * activation loads the text, resizing lays it out again and deactivation closes the window. Form1
 * and its Image2 must exist before this form is constructed, since FormCreate reads them.
 */
#include "frmh.h"

#include "CaselessPath.h"
#include "Fonts.h"
#include "TAlign.h"
#include "PopupZoom.h"
#include "TApplication.h"
#include "TImage.h"
#include "TRichEdit.h"
#include "frm_main.h"

#include <QFileInfo>
#include <QScrollBar>
#include <QTextCursor>

TfrmHelp *frmHelp = nullptr;

TfrmHelp::TfrmHelp(QWidget *parent)
    : TForm(parent)
{
    frmHelp = this;
    setObjectName(QStringLiteral("frmHelp"));
    setCaption(QString());
    setBorderStyle(bsNone);
    setFormStyle(fsStayOnTop);
    setFont(Fonts::msSansSerif(-11));
    move(367, 28);
    resize(427, 273);

    Image1 = new TImage(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(rect());
    setAlign(Image1, alClient);
    Image1->setAccessibleName(QStringLiteral("Sfondo"));
    re = new TRichEdit(this);
    re->setObjectName(QStringLiteral("re"));
    re->setGeometry(121, 92, 185, 89);
    // Focus given to the form passes to the text box, so the keyboard scrolls the help at once.
    setFocusProxy(re);
    setAccessibleName(QStringLiteral("Guida"));
    re->setAccessibleName(QStringLiteral("Testo della guida"));

    OnActivate = [this](QObject *s) { FormActivate(s); };
    OnDeactivate = [this](QObject *s) { FormDeactivate(s); };
    OnResize = [this](QObject *s) { FormResize(s); };
    // Runs last, because FormCreate uses both controls made above.
    TApplication::dispatch([this] { FormCreate(this); });
}

void TfrmHelp::FormCreate(QObject *)
{
    Image1->setPicture(Form1->Image2->Picture());
    layOutText();
    re->raise();
    // The help text is read when the pop-up opens (FormActivate), not here:
    // a large help file must not slow the program's start.
}

void TfrmHelp::layOutText()
{
    // Leaves a margin of 10 pixels on each side: a picture of 427 by 273 gives a box of 407 by
    // 253.
    re->setGeometry(10, 10, Image1->width() - 20, Image1->height() - 20);
}

void TfrmHelp::loadHelpText()
{
    const QString path = CaselessPath::resolve(TApplication::exeFolder() + QStringLiteral("Help.RTF"));
    const QFileInfo info(path);
    if (info.isFile() && !m_shownPath.isEmpty() && path == m_shownPath && info.size() == m_shownSize
        && info.lastModified().toUTC() == m_shownTime) {
        // The same file as last time: the same text, shown from its start.
        re->setTextCursor(QTextCursor(re->document()));
        re->verticalScrollBar()->setValue(0);
        return;
    }
    // Forgotten before the box is emptied, so that a missing file's message is never taken for
    // loaded help.
    m_shownPath.clear();
    re->clear();
    if (!info.isFile()) {
        re->appendLine(QStringLiteral("Help File Not Found..."));
        return;
    }
    // A reading that fails leaves nothing remembered: the next opening tries again.
    re->loadFromFile(path);
    m_shownPath = path;
    m_shownSize = info.size();
    m_shownTime = info.lastModified().toUTC();
}

void TfrmHelp::FormActivate(QObject *)
{
    loadHelpText();
}

void TfrmHelp::FormResize(QObject *)
{
    // The picture must be aligned first: layOutText measures the box from its new size.
    alignChildren(this, rect());
    layOutText();
    re->repaint();
}

void TfrmHelp::FormDeactivate(QObject *)
{
    PopupZoom::closeToPointer(this, Form1->br);
}
