#pragma once

// The editing panel of one kind of load norms: one row per figure of
// c_loadnames with its value slots, built from c_loaddefaults and the stored
// f_loadvalues (or a caller's work table over them), and the writing back
// of the rows the user changed.

#include <QList>
#include <QObject>
#include <QString>

class QWidget;

// The editors' change handler.
class TChangeMonitor : public QObject
{
    Q_OBJECT
public:
    // Marks the control's row changed (its value panel's tag turns negative)
    // and the record form holding it modified.
    static void ValueChanged(QWidget *Control);
};

// Frees the controls of Container, clears Editors and builds the rows of
// the kind for the owner and year; Editors gets every value editor (the
// container owns them). WorkTable, when not empty, overrides f_loadvalues.
void BuildLoadPanel(qint32 OwnerId, qint32 SchoolYear, qint32 LoadKind, QWidget *Container,
                    QList<QWidget *> &Editors, const QString &WorkTable);

// Writes every slot of the changed rows, into WorkTable when given, else
// into f_loadvalues; true when something was written.
bool SaveLoadValues(qint32 OwnerId, qint32 SchoolYear, const QList<QWidget *> &Editors, const QString &WorkTable);

// The range appended to a figure's caption; empty without bounds.
QString FormatLoadRange(double MinLoad, double MaxLoad);

// The tag the panel keeps on its controls (row and value panels, editors).
qint32 LoadTag(const QWidget *Control);
