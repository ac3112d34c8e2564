#pragma once

// The admission of the learners of one sheet to its final control: who is
// admitted ("True" rows of type 11 of the discipline and term), changed and
// saved for all of them at once.

#include "xpFormUnit.h"

#include <QDate>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class TImageList;
namespace xp {
class StringGrid;
}

class TxpAdmissionForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpAdmissionForm(QObject *Owner = nullptr);
    ~TxpAdmissionForm() override;

    // Set by the opener.
    qint32 Jcid = 0;

    QLineEdit *eJnumber = nullptr;
    QLineEdit *eCertdate = nullptr;
    QLineEdit *eGroup = nullptr;
    QLineEdit *eCourse = nullptr;
    QLineEdit *eTeachers = nullptr;
    QLabel *lCertType = nullptr;
    xp::StringGrid *Grid = nullptr;
    TImageList *ilCheck = nullptr;
    QPushButton *btnAll = nullptr;
    QPushButton *SaveButton = nullptr;
    QPushButton *CancelButton = nullptr;

    // The grid's columns.
    enum { colNumber, colMid, colName, colAdmission, colCan, colCount };

    void FormShow() override;
    void LoadSheet();
    void SaveAdmissions();
    // A click on a cell of the grid.
    void GridMouseDown(int Col, int Row);
    void GridDrawCell(class QPainter &Painter, int Col, int Row, const QRect &Rect);
    void btnAllClick();
    void SaveButtonClick();
    void CancelButtonClick();

    // The image btnAll shows (0 checked, 1 empty).
    int AllImage() const { return FAllImage; }
    // The background of a "Допуск" cell of a data row.
    QColor AdmissionCellColor(int Row) const;

    // What the sheet query read.
    qint32 Cid = 0;
    qint32 Gid = 0;
    qint32 Trmid = 0;
    qint32 Trmtid = 0;

private:
    void buildUi();
    void setAllImage(int Index);

    int FAllImage = 1;
};
