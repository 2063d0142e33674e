#pragma once

#include <QObject>
#include <QString>

class QWidget;

// The save-file dialog. Filter is written as "Description|patterns|..."; an
// extension pattern also matches its other letter case (*.PAS matches .pas).
// DefaultExt is added to a name typed without an extension. An existing file is
// replaced without a question. The last chosen name is offered the next time,
// in its folder; when that folder no longer exists, in the home folder, the
// name box showing the full path.
class TSaveDialog : public QObject
{
    Q_OBJECT
public:
    explicit TSaveDialog(QObject *parent = nullptr);

    QString FileName() const { return m_fileName; }
    void setFileName(const QString &name) { m_fileName = name; }
    QString DefaultExt() const { return m_defaultExt; }
    void setDefaultExt(const QString &ext) { m_defaultExt = ext; }
    QString Filter() const { return m_filter; }
    void setFilter(const QString &filter) { m_filter = filter; }

    // The Qt name filters for Filter, e.g. "Delphi Pascal Unit (*.PAS *.pas)".
    QStringList nameFilters() const;

    // Runs the dialog modally; true when a name was chosen.
    bool Execute(QWidget *parent = nullptr);

private:
    QString m_fileName;
    QString m_defaultExt;
    QString m_filter;
};
