#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TDBGridEh;

// What the grid's search looks for and where.
struct TGridFindOptions
{
    enum class Match { AnyPart, WholeField, FromStart };
    enum class Direction { Down, Up, All };

    QString Text;
    // A model column, -1: every visible column.
    int Column = -1;
    Match MatchMode = Match::AnyPart;
    Direction Way = Direction::Down;
    bool CaseSensitive = false;

    // Whether a cell text matches.
    bool matches(const QString &cellText) const;
};

namespace xp {

// The grid's find dialog: stays open beside the grid, each "Найти далее"
// moves the grid to the next matching row and cell; a miss is told in the
// dialog's own status line.
class GridFindDialog : public QDialog
{
    Q_OBJECT
public:
    explicit GridFindDialog(TDBGridEh *grid);

    // Refills the column list from the grid (shown columns in displayed
    // order) keeping the chosen column when it is still shown.
    void reloadColumns();
    TGridFindOptions options() const;
    void setOptions(const TGridFindOptions &options);

    QLineEdit *textEdit() const { return m_text; }
    QComboBox *columnBox() const { return m_column; }
    QComboBox *matchBox() const { return m_match; }
    QComboBox *directionBox() const { return m_direction; }
    QCheckBox *caseBox() const { return m_case; }
    QPushButton *findButton() const { return m_find; }
    QLabel *statusLabel() const { return m_status; }

    // Runs the search with the dialog's options; false on a miss.
    bool findNext();

private:
    TDBGridEh *m_grid;
    QLineEdit *m_text;
    QComboBox *m_column;
    QComboBox *m_match;
    QComboBox *m_direction;
    QCheckBox *m_case;
    QPushButton *m_find;
    QLabel *m_status;
};

} // namespace xp
