#pragma once

#include "xpFormUnit.h"

#include <QDate>
#include <QList>
#include <QString>

#include <memory>

class TxpFindIndicatorForm;
namespace xp {
class Workbook;
class Worksheet;
} // namespace xp

// One coloured process range on one worksheet row; rows and columns from 1.
class TPaintBlock
{
public:
    int Row = 0;
    int LastRow = 0;
    int FirstColumn = 0;
    int LastColumn = 0;
    qint32 ProcessKey = 0;
    QString Name;
    QString ShortName;
    // $00BBGGRR, as stored.
    qint32 Color = 0;
    bool Absorbed = false;
};

// An entry of the process catalogue.
class TProcessStat
{
public:
    qint32 Key = 0;
    QString Name;
    QString ShortName;
    qint32 Color = 0;
};

// "Выгрузка графика календаря": writes the calendar of the teaching process
// of one school year as one worksheet, the two half-years one below the
// other. The form is never shown.
class TXlsGrafikCalendar : public TxpForm
{
    Q_OBJECT
public:
    explicit TXlsGrafikCalendar(QObject *Owner = nullptr);
    ~TXlsGrafikCalendar() override;

    // school_year.xp_key; set before any call.
    qint32 SchoolYear = 0;

    void LoadProcesses();
    // Split 0 starts the second half-year on 1 December, 1 on 1 January, 2
    // on 1 February. The file type follows the extension.
    void ExportToSpreadsheet(int Split, const QString &FileName);

    const QList<TProcessStat *> &Processes() const { return m_processes; }
    const QList<TPaintBlock *> &Blocks() const { return m_blocks; }

    void FormCreate() override;
    void FormShow() override;
    void Button1Click();

private:
    struct HalfYear
    {
        QDate First, Last;
    };
    // Cells from 1; the fill as $00BBGGRR.
    void FormatCell(int Row, int Column, qint32 Fill, int Rotation, bool Centre);
    void MergeRange(int Row, int Column, int LastRow, int LastColumn);
    void setText(int Row, int Column, const QVariant &Value);
    int writeDaySplit(int M, const HalfYear &H);
    int writeStudyGroups(int R, const HalfYear &H);
    int writeCalendarGroups(int R, const HalfYear &H);
    void writeExamList(int A, int B, int Course, qint32 Faculty, const HalfYear &H);
    void writeBlocks(int Row, const QString &SQL, const HalfYear &H);
    void mergeBlocks();
    void markSundays(int M, const HalfYear &H);
    void clearBlocks();

    QList<TPaintBlock *> m_blocks;
    QList<TProcessStat *> m_processes;
    xp::Workbook *m_workbook = nullptr;
    xp::Worksheet *m_sheet = nullptr;
    TxpFindIndicatorForm *m_progress = nullptr;
    int m_examColumn = 0;
};
