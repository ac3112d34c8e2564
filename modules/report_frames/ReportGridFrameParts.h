#pragma once
// What the two frames with an on-screen report grid share: their radio
// groups, the order of numbered division names, the keyed items of their
// lists and the export through the save dialog.

#include <QString>
#include <QStringList>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QWidget;
class TColumnModelGrid;
class TcxComboBox;
class TcxLabel;

// A titled box of radio buttons in Columns columns; the base frame reads
// the checked index of its button group. The first item is checked.
QGroupBox *NewReportRadioGroup(QWidget *Parent, const QString &Title, const QStringList &Items, int Columns,
                               QButtonGroup *&Group);
// A drop-down list of keyed items, at least Width pixels wide.
TcxComboBox *NewReportCombo(QWidget *Parent, const char *Name, int Width);
// The frame's bold title, and a caption beside its control.
TcxLabel *NewReportTitle(QWidget *Parent, const QString &Text);
TcxLabel *NewReportCaption(QWidget *Parent, const QString &Text, QWidget *Buddy);
// Names that begin with a number first, by that number, then by the name.
QString NumericPrefixOrder(const QString &Column);
// The key of the chosen item, 0 when none is chosen.
int ChosenKey(const QComboBox *Combo);
// The save dialog of a grid export, then the export to the chosen file.
void ExportGridThroughDialog(TColumnModelGrid *Grid, QWidget *Parent);
