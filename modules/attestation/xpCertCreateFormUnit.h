#pragma once

// The dialog of a new main sheet: its number, a free date and period of the
// term and the examining teachers. The plan of a group opens it and writes
// the sheet after OK.

#include "xpFormUnit.h"

#include <QDate>
#include <QList>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TcxCheckComboBox;

// One entry of the date list: the day and its lesson period.
class TDatePeriod
{
public:
    TDatePeriod(const QDate &Date, qint32 Lid) : date(Date), lid(Lid) {}
    QDate date;
    qint32 lid = 0;
};

class TxpCertCreateForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpCertCreateForm(QObject *Owner = nullptr);
    ~TxpCertCreateForm() override;

    // --- set by the opener before the show
    qint32 Gid = 0;
    qint32 Cid = 0;
    qint32 TypeId = 0;
    qint32 Trmid = 0;
    QString GroupName;
    QString CourseTitle;
    QString TypeName;

    // --- valid after OK
    QDate Date;
    qint32 Lid = 0;
    // As typed, blanks included.
    QString JNumber;
    // The checked teachers' keys joined with "," in list order.
    QString TeacherKeys;

    QLabel *lGroup1 = nullptr;
    QLabel *lCourse1 = nullptr;
    QLabel *lType1 = nullptr;
    QLabel *lDate1 = nullptr;
    QListWidget *cxDates = nullptr;
    QCheckBox *cxTeacherByCourse = nullptr;
    TcxCheckComboBox *cxTeachers = nullptr;
    QLineEdit *cxJNumber = nullptr;
    QPushButton *SaveButton = nullptr;
    QPushButton *CancelButton = nullptr;

    void FormShow() override;
    void cxDatesClick();
    void cxTeacherByCourseChange();
    void SaveButtonClick();
    void CancelButtonClick();
    void FormClose();

    // The entry of a row of the date list; nullptr outside it.
    TDatePeriod *DateEntry(int Row) const;
    // The queries of the two lists, as they are sent.
    QString DatesSql() const;
    QString TeachersSql() const;

protected:
    void done(int r) override;

private:
    void buildUi();
    void LoadDates();
    void LoadTeachers();
    bool ValidateInput();

    QList<TDatePeriod *> FDates;
};
