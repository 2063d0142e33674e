#pragma once

#include "TForm.h"

#include <QDateTime>
#include <QString>

class TImage;
class TRichEdit;

// The help pop-up: the help file shown in a read-only text box over the
// program's gradient. The file is looked at at every opening: while its size
// and modification time are those of the text shown, the text read before is
// shown again from its start (a large help file is not read and laid out
// anew each time); a file changed, added or removed is read again. The pop-up
// closes, zooming back to the pointer, as soon as it loses activation.
class TfrmHelp : public TForm
{
    Q_OBJECT
public:
    explicit TfrmHelp(QWidget *parent = nullptr);

    TImage *Image1 = nullptr;
    TRichEdit *re = nullptr;

    void FormCreate(QObject *Sender);
    void FormActivate(QObject *Sender);
    void FormResize(QObject *Sender);
    void FormDeactivate(QObject *Sender);

private:
    void loadHelpText();
    void layOutText();

    // The help file whose text the box holds; empty while it holds none
    // (before the first opening, after a failed reading, the message shown).
    QString m_shownPath;
    qint64 m_shownSize = -1;
    QDateTime m_shownTime;
};

extern TfrmHelp *frmHelp;
