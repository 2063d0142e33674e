/*
 * Shows one field of the data source's current record in a label whose height follows its text.
 * Changes of source, field, record or open state call refresh, and a new text or a new width calls
 * fitHeight.
 */
#include "TDBText.h"

#include "TDataSource.h"
#include "TField.h"
#include "TTable.h"

#include <QResizeEvent>

TDBText::TDBText(QWidget *parent)
    : QLabel(parent)
{
    // A field's text is shown as it stands: a caption such as "<b>Uses</b>"
    // is a lesson about markup, not markup.
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setAutoFillBackground(true);
    setContentsMargins(2, 1, 2, 1);
}

void TDBText::setDataSource(TDataSource *source)
{
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (m_source) {
        connect(m_source, &TDataSource::dataChanged, this, &TDBText::refresh);
        connect(m_source, &TDataSource::stateChanged, this, &TDBText::refresh);
    }
    refresh();
}

void TDBText::setDataField(const QString &field)
{
    m_field = field;
    refresh();
}

void TDBText::refresh()
{
    QString shown;
    TTable *table = m_source ? m_source->DataSet() : nullptr;
    if (table && table->Active()) {
        if (TField *field = table->FindField(m_field))
            shown = field->AsString();
    }
    if (shown != text()) {
        setText(shown);
        fitHeight();
    }
}

void TDBText::fitHeight()
{
    // An empty text keeps the height of one line, the 2 covering the top and bottom margins of 1
    // pixel.
    const int h = text().isEmpty() ? fontMetrics().height() + 2 : heightForWidth(width());
    if (h > 0 && h != height())
        resize(width(), h);
}

void TDBText::resizeEvent(QResizeEvent *e)
{
    QLabel::resizeEvent(e);
    // fitHeight resizes the label and so brings control back here; reacting to width alone keeps
    // that from repeating.
    if (e->oldSize().width() != e->size().width())
        fitHeight();
}
