#pragma once

// What the yearly signed documents of science share (the science report,
// the plans of patent-licensing and inventive work and their thematic
// plans): the date fields written NULL after the post, the staff pickers of
// the signature blocks, and the signed document in the record's folder.

#include <QList>
#include <QString>
#include <QStringList>

class QCheckBox;
class QGridLayout;
class QLabel;
class QTabWidget;
class QWidget;
class TAdvGlowButton;
class TcxDateEdit;
class TqdmTable;

namespace xp::science {

// The names of the dataset's date, date-time and time-stamp fields that are
// null now.
QStringList NullDateFields(TqdmTable *Table);

// "UPDATE <table> SET <field> = NULL WHERE <key> = <id>; " per field, joined
// by line breaks into one batch; nothing for an empty list.
void ClearNullDateFields(const QString &Table, const QString &KeyField, qint32 Id, const QStringList &Fields);

// A staff member picked by person and position. The two keys travel as two
// columns of the chosen row: packed into one integer they would not fit.
struct TStaffChoice
{
    qint32 Person = 0;
    qint32 Position = 0;
};

// "Выбор должности" over the positions held in the staff; Initial is
// preselected. 0 when nothing was chosen.
qint32 PickStaffPosition(QWidget *Owner, qint32 Initial);

// "Выбор отрудника" over one row per person and position of the staff,
// restricted to Position when it is not 0; false when nothing was chosen.
bool PickStaffPerson(QWidget *Owner, qint32 Position, qint32 Initial, TStaffChoice &Choice);

// The position's name.
QString PositionName(qint32 Position);

// The person's rank and name in the format of xp_f_get_mid_fio.
QString RankedName(qint32 Person, int Format);

// The only holder of the position and the name in that format: false (and
// nothing set) when none or several hold it.
bool SoleHolder(qint32 Position, int Format, qint32 &Person, QString &Name);

// The page control "pcMain" filling the form's client panel, with margins
// of 4 and scroll buttons for its many tabs.
QTabWidget *CreateRecordPages(QWidget *Client);

// A small button of the form's rows, with its hint; never the default.
TAdvGlowButton *SmallButton(QWidget *Parent, const char *Name, const QString &Caption, const QString &Hint = QString());

// One signature block of the science report and of the plans of
// patent-licensing and inventive work: the check box, the eight controls it
// switches, and the keys of the position and person last chosen through its
// buttons (never stored). TEdit is the edit of the position and the name.
template <class TEdit>
struct TSignBlock
{
    QCheckBox *Check = nullptr;
    QLabel *PositionLabel = nullptr;
    TEdit *Position = nullptr;
    TAdvGlowButton *PositionButton = nullptr;
    QLabel *NameLabel = nullptr;
    TEdit *Name = nullptr;
    TAdvGlowButton *NameButton = nullptr;
    QLabel *DateLabel = nullptr;
    TcxDateEdit *Date = nullptr;
    qint32 PositionKey = 0;
    qint32 PersonKey = 0;

    QList<QWidget *> Controls() const
    {
        return {PositionLabel, Position, PositionButton, NameLabel, Name, NameButton, DateLabel, Date};
    }
};

// The block's controls usable while its box is checked.
template <class TEdit>
void EnableSignControls(const TSignBlock<TEdit> &Block)
{
    const bool on = Block.Check->isChecked();
    for (QWidget *w : Block.Controls())
        w->setEnabled(on);
}

// The block's check box across row Row of the grid, its controls in the row
// below, one a column.
void PlaceSignBlock(QGridLayout *Grid, QCheckBox *Check, const QList<QWidget *> &Controls, int Row);

template <class TEdit>
void PlaceSignBlock(QGridLayout *Grid, const TSignBlock<TEdit> &Block, int Row)
{
    PlaceSignBlock(Grid, Block.Check, Block.Controls(), Row);
}

// What a block's button chose: the position's name and the person's ranked
// name; no name (Named false) when the position has none or several holders.
struct TSignChoice
{
    QString Position;
    QString Name;
    bool Named = false;
};

// "Выбор должности" for a block whose position edit shows PositionText (an
// empty one forgets the position key); Preset offers the last position
// chosen. The keys take the position and its sole holder (0 for none or
// several); false when nothing was chosen.
bool ChooseSignPosition(QWidget *Owner, const QString &PositionText, bool Preset, qint32 &PositionKey, qint32 &PersonKey,
                        TSignChoice &Choice);

// "Выбор отрудника" within the block's position, if any; the keys take the
// chosen person and position. False when nothing was chosen.
bool ChooseSignPerson(QWidget *Owner, const QString &PositionText, qint32 &PositionKey, qint32 &PersonKey, TSignChoice &Choice);

// The block's pickers; Show(Block, Choice) puts what was chosen on the form.
template <class TEdit, class TShow>
void PickSignPosition(QWidget *Owner, TSignBlock<TEdit> &Block, bool Preset, TShow Show)
{
    TSignChoice choice;
    if (ChooseSignPosition(Owner, Block.Position->text(), Preset, Block.PositionKey, Block.PersonKey, choice))
        Show(Block, choice);
}

template <class TEdit, class TShow>
void PickSignPerson(QWidget *Owner, TSignBlock<TEdit> &Block, TShow Show)
{
    TSignChoice choice;
    if (ChooseSignPerson(Owner, Block.Position->text(), Block.PositionKey, Block.PersonKey, choice))
        Show(Block, choice);
}

// The first file of a record's server folder, trimmed; empty for none.
QString FolderDocument(const QString &Folder);

// The open dialog for a new signed document: the question "Заменить файл
// на сервере?" first when Replacing, then the size check. The local path;
// empty when nothing was taken.
QString PickDocument(QWidget *Owner, bool Replacing);

// The save dialog for a stored document, preset with its name without
// extension; the chosen path with the document's extension, confirmed when
// the file exists. Empty when cancelled.
QString PickDownloadTarget(QWidget *Owner, const QString &Name);

// PickDownloadTarget, then the download; a file that cannot be created and
// any other failure as boxes.
void DownloadDocument(QWidget *Owner, const QString &Folder, const QString &Name);

// Uploads the local file into the folder first and only then removes the
// folder's other files, so a failed upload keeps the stored document. False
// when the file is too large (nothing is sent).
bool ReplaceDocument(const QString &Folder, const QString &Local);

// Removes every file of the folder.
void RemoveDocuments(const QString &Folder);

} // namespace xp::science
