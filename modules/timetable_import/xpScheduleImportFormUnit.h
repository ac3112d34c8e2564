#pragma once

// "Импорт расписания": loads a timetable prepared elsewhere and saved as a
// workbook or CSV file into the timetable of the chosen term. The built-in
// layouts parse the file into the import script, stage the lessons in
// temporary tables and write them in one transaction; registered import
// modules run their own pipeline.

#include "ScheduleFileChecks.h"
#include "scheduleImportBase.h"
#include "xpFormUnit.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QList>
#include <QStringList>
#include <QVariant>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QFileDialog;
class QLabel;
class QPlainTextEdit;
class QSpinBox;
class QWidget;
class TAdvGlowButton;
class TcxComboBox;
class TxpFindIndicatorForm;
class TScheduleImportForm;

namespace xp {
struct Cell;
class Worksheet;
}

// A teacher as the parsers of a legend read one.
struct TfullFIO
{
    QString FirstInitial;
    QString LastName;
    QString PatronymicInitial;
    QString Discipline;
    int Mid = 0;
};

// The teachers of one discipline of a legend.
struct TDiscToTeachers
{
    QString Discipline;
    std::unique_ptr<QList<TfullFIO>> LectureTeachers;
    std::unique_ptr<QList<TfullFIO>> OtherTeachers;
};

// One built-in layout of the window: its list caption, open-dialog filter,
// staging table, recogniser and its three operations. A layout whose parser
// is not built yet parses nothing.
struct TScheduleImportLayout
{
    QString Caption;
    QString Filter;
    QString StagingTable = QStringLiteral("tmp_schedule");
    std::function<std::unique_ptr<TFileCheck>(TScheduleImportForm &Form)> Recogniser;
    std::function<bool(TxpFindIndicatorForm *Busy)> Parse;
    std::function<void()> CreateStaging;
    std::function<bool(TxpFindIndicatorForm *Busy)> PostProcess;
};

// One lesson cell of the current month block of layout 4.
struct TLayout4Cell
{
    QString MonthText;
    QString DayKey;
    int Month = 0;
    int Day = 0;
    int Year = 0;
    // The run of non-decreasing day numbers, from 1 (set at the flush).
    int DayGroup = 0;
    QString Pair;
    QString Course;
    QString Theme;
    QString Kind;
    QString Room;
    QString Teacher1;
    QString Teacher2;
    // Until the course was read; such cells are not written.
    bool Incomplete = true;
};

// The steps of the weekly-variant post-processing that a layout changes;
// the defaults are those of the group-column day grid (layout 7).
struct TWeeklyVariantSteps
{
    enum class TPeriodLookup { None, FirstMatch, OnlyMatch };
    enum class TDisciplineStep { InPlace, InPlaceListed, First, None };
    // Statements before the weeks are found and right after.
    QStringList BeforeWeeks;
    QStringList AfterWeeks;
    // What drops the rows without week or group; empty: the plain delete.
    QStringList PlaceRows;
    // The period by its label: the first of the year's matches, or the one
    // match (two fail the batch), or not at all.
    TPeriodLookup PeriodLookup = TPeriodLookup::FirstMatch;
    // The staging column of the period key.
    QString PeriodColumn = QStringLiteral("lid");
    TDisciplineStep Disciplines = TDisciplineStep::InPlace;
    // Rows without a course of the group's demand take the active course of
    // that alias.
    bool AliasFallback = false;
    // Replacements, empty for the default: the week step; the mark of the
    // lessons to protect and what runs just before it; the question about
    // the marked lessons (False to stop); the themes; the lesson insert.
    QString Weeks;
    QStringList BeforeMark;
    QString MarkLessons;
    std::function<bool()> AskAboutLessons;
    QStringList Themes;
    QString Lessons;
    // The theme index is the part of the theme before it.
    QString ThemeSeparator = QStringLiteral("/");
    // The lesson insert: weeks and periods by inner join or not; course
    // and lesson type by inner join or not.
    bool WeeksRequired = false;
    bool CourseAndTypeRequired = true;
    QString Teachers = QStringLiteral("s.teacher_mid");
    bool FirstTeacherRequired = true;
    // The lesson number; empty: the second part of the theme.
    QString LessonNumber;
    // The theme key of the lesson insert; empty: the theme index's theme.
    QString ThemeKey;
    bool ThemeLink = true;
    bool FillReports = true;
};

class TScheduleImportForm : public TxpForm
{
    Q_OBJECT
public:
    static constexpr int BuiltinLayoutCount = 18;

    explicit TScheduleImportForm(QObject *Owner = nullptr);
    ~TScheduleImportForm() override;

    QString GetAccessGroup() const override { return QStringLiteral("Режимы"); }
    QString GetAccessSection() const override { return QStringLiteral("Импорт расписания"); }

    QWidget *Panel1 = nullptr;
    TAdvGlowButton *btnFile = nullptr;
    TAdvGlowButton *btnImport = nullptr;
    TcxComboBox *cxcbxSchoolYears = nullptr;
    TcxComboBox *TrimestrEdit = nullptr;
    TcxComboBox *cxCbxFacult = nullptr;
    TcxComboBox *cxCbxCath = nullptr;
    TcxComboBox *ClassNameEdit = nullptr;
    TcxComboBox *cbFileTypeFormat = nullptr;
    QLabel *lblSheet = nullptr;
    TcxComboBox *cbSheet = nullptr;
    QLabel *lblGroupCount = nullptr;
    QSpinBox *spGroupCount = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QLabel *FileLabel = nullptr;
    QPlainTextEdit *Memo1 = nullptr;

    QStringList FScript;
    QStringList FFiles;
    int FFileCount = 1;
    QDateTime FCurrentDate;
    bool FSkipPreviousMonth = false;
    int FQDemandId = 0;

    // The built-in layouts, indexed as cbFileTypeFormat lists them, and the
    // module entries after them.
    std::array<TScheduleImportLayout, BuiltinLayoutCount> Layouts;
    std::vector<const TModuleConfig *> ModuleEntries;
    // The module entry of a list index; null for a built-in layout.
    const TModuleConfig *ModuleEntry(int Index) const;

    // Sends one text of the import script (the data module; tests record).
    std::function<void(const QString &Sql)> ScriptExecutor;
    // Runs the open dialog; the chosen file, empty when cancelled.
    std::function<QString(QFileDialog &Dialog)> RunOpenDialog;

    void FormCreate() override;
    void FormShow() override;
    void cxcbxSchoolYearsChange();
    void cxCbxFacultChange();
    void cxCbxCathChange();
    void cbFileTypeFormatChange();
    void btnFileClick();
    void btnImportClick();
    void Memo1Change() {}

    // --- the shared helpers of the layouts
    void FillTerms();
    void FillCathedras();
    void FillGroups();
    static int MonthFromAbbreviation(const QString &Text);
    bool AdvanceLessonDate(const QString &DayText);
    static QVariant CellValue(const xp::Worksheet &Sheet, const xp::Cell *Cell, int Row, int Column);
    static void AddDistinctItem(QStringList &List, const QString &Text);
    static void BuildArrayValuesQuery(const QStringList &List, QString &Sql);
    static void BuildSplitValuesQuery(const QStringList &List, const QString &Delimiter, QString &Sql);
    // The queries of the checks that the import modules share: the
    // unmatched values joined with ", ", empty when all are known.
    static QString UnmatchedDisciplinesSql(const QStringList &List);
    static QString UnmatchedLessonTypesSql(const QStringList &List, int Column);
    static QString UnmatchedRoomsSql(const QStringList &List, int Mode);
    static QString UnmatchedPeriodsSql(const QStringList &List, int SchoolYear);
    bool CheckDisciplines(const QStringList &List, int Mode);
    bool CheckDisciplinesByTitleOrAlias(const QStringList &List);
    bool CheckTeachers(const QStringList &List, int NameFormat);
    bool CheckLessonTypes(const QStringList &List, int Column);
    bool CheckRooms(const QStringList &List, int Mode);
    bool CheckPeriods(const QStringList &List);
    bool CheckGroups(const QStringList &List);
    void AddDemandDisciplines(const QStringList &List, int Mode);
    void InsertImportedThemes(const QStringList &List, int Mode, TxpFindIndicatorForm *Busy);
    void AddThemeDetailLinkStatement();
    void CreateImportErrorsTable();
    void ListImportErrors();
    void ReportLoadedWeeks(const QString &TableName);
    bool CheckSingleWeekPerVariant();
    void RunImportScript(TxpFindIndicatorForm *Busy, bool OneByOne);
    // The script's batches after BeforeScriptRun; the script is empty after.
    void RunScriptAndClear(TxpFindIndicatorForm *Busy);
    void BeforeScriptRun() {}

    // --- layout 0: week columns with a discipline legend
    std::vector<TDiscToTeachers> FDiscTeachers;
    std::array<int, 7> FDayStartRows{};
    bool ParseLayout0(TxpFindIndicatorForm *Busy);
    void CreateStagingLayout0();
    bool CheckImportParameters();
    bool PostProcessLayout0(TxpFindIndicatorForm *Busy);
    QList<TfullFIO> ParseTeacherInitials(const QString &Text);
    // Whether letter, dot, letter, dot stand at I; Last gets the word that
    // ends one character before them.
    static bool TeacherInitialsAt(const QString &Text, qsizetype I, QString &Last);
    int FindTeacherMid(const QString &FirstInitial, const QString &LastName, const QString &PatronymicInitial,
                       const QString &Discipline);
    int LegendTeacherMid(const QString &Code, const QString &Kind) const;
    void AddHtmlScheduleInsert(const QString &KindAndTitle, const QString &Code, const QString &Room, int PairNumber);

    // The post-processing of the HTML_Schedule layouts; CallEnd closes the
    // server call's text.
    bool PostProcessHtmlSchedule(TxpFindIndicatorForm *Busy, const QString &CallEnd);

    // --- layout 2: pair rows, dated weekday columns
    bool ParseLayout2(TxpFindIndicatorForm *Busy);
    bool PostProcessLayout2(TxpFindIndicatorForm *Busy);
    static QString CleanLayout2Line(const QString &Text);
    // The date that opens Text (day, ".", month, blank) in the school year
    // beginning in Year; Text keeps the rest.
    static bool TakeLeadingDate(QString &Text, int Year, QDate &Date);
    // Date: in days, 0 while the day has none.
    void AddLayout2Insert(const QString &Text, double Date, int PairNumber);

    // --- layout 3: the semicolon-separated lesson export
    bool ParseLayout3(TxpFindIndicatorForm *Busy);
    void CreateStagingLayout3();
    bool PostProcessLayout3(TxpFindIndicatorForm *Busy);
    // Format: 0 "yyyy-mm-dd", 1 "dd.mm.yyyy", 2 "dd-mm-yyyy".
    bool CheckLessonDatesInTerm(const QStringList &List, int Format);
    // The staged lessons of known weeks and kinds into the timetable, the
    // theme written "title/number".
    static QString ExportLessonsInsertSql(const QString &Table);
    // The period of the n-th active pair of the year by start time, n the
    // text of the column Pair.
    static QString NthPeriodSql(const QString &Table, const QString &Pair, int SchoolYear);

    // --- layout 4: month blocks with day column pairs
    // The month of the previous week block.
    int FLastMonth = 0;
    bool ParseLayout4(TxpFindIndicatorForm *Busy);
    void CreateStagingLayout4();
    bool PostProcessLayout4(TxpFindIndicatorForm *Busy);

    // --- layout 5: groups side by side with a designation table
    // The walk's column and row, and the weekday (1 to 7) the current week
    // block starts at.
    int FCurrentCol = 0;
    int FCurrentRow = 0;
    int FFirstDay = 1;
    bool ParseLayout5(TxpFindIndicatorForm *Busy);
    void CreateStagingLayout5();
    bool PostProcessLayout5(TxpFindIndicatorForm *Busy);

    // The week of the term of each staged lesson (its weekday kept).
    static QString TermWeekSql(const QString &Table, int Term);
    // The staged themes (title before "/") as themes of their course.
    static QString ImportedThemesSql(const QString &Table, int Term, int SchoolYear, QChar Separator = u'/');
    // The rooms of a comma list by their short names without blanks, one
    // key per such name.
    static QString NormalisedRoomsSql(const QString &Rooms);

    // --- layout 6: week columns, four-line lesson cells
    bool ParseLayout6(TxpFindIndicatorForm *Busy);
    void CreateStagingLayout6();
    bool PostProcessLayout6(TxpFindIndicatorForm *Busy);

    // --- layout 1: one lesson per row
    bool ParseLayout1(TxpFindIndicatorForm *Busy);
    void CreateStagingLayout1();
    bool PostProcessLayout1(TxpFindIndicatorForm *Busy);

    // --- the weekly-variant pipeline of layouts 7, 8 and 10
    // Sunday 1, Monday 2 … Saturday 7, as the layouts count the days.
    static int DayOfWeek(const QDate &Date);
    // Asks the database for one teacher's key (tests count the asks).
    std::function<int(const QString &Sql)> TeacherLookup;
    static QString WeeklyLessonsInsertSql(const TWeeklyVariantSteps &Steps);
    bool RunWeeklyVariantPipeline(const TWeeklyVariantSteps &Steps, TxpFindIndicatorForm *Busy);
    // Heading and one line per row of Sql, its Fields in order (DateField
    // as a short date); False when there are no rows.
    bool LogListing(const QString &Heading, const QString &Line, const QString &Sql, const QList<QByteArray> &Fields,
                    const QByteArray &DateField);
    void ReportUnfilledLessons(TxpFindIndicatorForm *Busy);

    // --- layout 7: day rows, group columns
    bool ParseLayout7(TxpFindIndicatorForm *Busy);
    void CreateStagingLayout7();
    bool PostProcessLayout7(TxpFindIndicatorForm *Busy);

    // --- layout 8: one lesson per row, fixed columns
    QHash<QString, int> FFoundTeachers;
    QSet<QString> FMissingTeachers;
    QStringList FMissingTeacherKeys;
    bool ParseLayout8(TxpFindIndicatorForm *Busy);
    QString FindTeacherCached(const QString &Text, const QString &Discipline);
    int FindTeacherInText(const QString &Text, const QString &Discipline);
    void CreateStagingLayout8();
    bool PostProcessLayout8(TxpFindIndicatorForm *Busy);

    // --- layout 9: month blocks, one column per group
    // The groups and dates refused by the term check, one line.
    QString FGroupTermErrors;
    bool ParseLayout9(TxpFindIndicatorForm *Busy);
    // Room keeps its value when the text names no room.
    static bool ParseLayout9Cell(const QString &Text, QString &Discipline, QString &Theme, QString &Type, QString &Number,
                                 QString &Teacher, QString &Room);
    bool CheckGroupTermDate(const QDate &Date, const QString &Group);
    bool ReportGroupTermErrors();
    void CreateStagingLayout9();
    bool PostProcessLayout9(TxpFindIndicatorForm *Busy);
    // Asks about the file's lessons the timetable has already, with what
    // hangs on them; Да clears them with their records, homework and sheets
    // included.
    bool AskAboutImportedLessons();

    // --- layout 11: week columns on every sheet, one group
    // The caches of the sheet being read.
    QHash<std::pair<QString, QString>, int> FSheetTeachers; // (name, discipline) -> person key
    QSet<QString> FSheetMissingTeachers;
    QStringList FSheetMissingTeacherNames;
    QHash<QString, int> FSheetRooms;
    bool ParseLayout11(TxpFindIndicatorForm *Busy);
    // The trimmed text; a number's digits, a date's short date; empty for
    // any other cell (merged ranges are not resolved).
    static QString Layout11CellText(const xp::Worksheet &Sheet, int Row, int Column);
    // "array[…]::integer[]" of the keys found, or "null".
    QString Layout11TeacherIds(const QString &Text, const QString &Discipline);
    QString Layout11RoomIds(const QString &Text);
    static void SplitTypeThemeNumber(const QString &Text, QString &Type, QString &Theme, int &Number);
    void CreateStagingLayout11();
    bool PostProcessLayout11(TxpFindIndicatorForm *Busy);

    // --- layout 12: a lesson list found by its header words, any sheet
    // The header words in the order they are looked for; the columns of
    // a header row are kept in that order.
    static const QStringList &Layout12HeaderWords();
    // Sets Row and the nine columns (-1 when absent); False when no row of
    // the first 31 names a date, a pair and a group.
    static bool FindLayout12Header(const xp::Worksheet &Sheet, int &Row, std::array<int, 9> &Columns);
    // Column gets C when it is still -1 and Text holds Word.
    static void MatchHeaderColumn(const QString &Text, const QString &Word, int C, int &Column);
    // A date cell, or a text "d.m.y" after its last ","; a year below 100
    // is 2000 + year. EConvertError for a day the month lacks.
    static bool ParseRowDate(const xp::Worksheet &Sheet, int Row, int Column, QDate &Date);
    static void SplitThemeNumber(const QString &Text, QString &Theme, int &Number);
    static QString QuotedOrNull(const QString &Text);
    static QString Layout12CellText(const xp::Worksheet &Sheet, int Row, int Column);
    bool ParseLayout12(TxpFindIndicatorForm *Busy);
    // The question about the file's lessons at places whose lessons have
    // exam or credit sheets (Да skips them), then the one about lessons with
    // grades, homework or plans; False for Отмена. Period: the staging
    // column of the period.
    bool AskAboutSheetAndWorkLessons(const QString &Period);
    void CreateStagingLayout12();
    bool PostProcessLayout12(TxpFindIndicatorForm *Busy);

    // --- layouts 13 and 14: the month grid with a column pair per group,
    // the lesson list of one group
    bool ParseLayout13(TxpFindIndicatorForm *Busy);
    void CreateStagingLayout13();
    bool PostProcessLayout13(TxpFindIndicatorForm *Busy);
    // The text from its first letter on (a character whose upper and lower
    // forms differ); empty without one.
    static QString TrimToFirstLetter(const QString &Text);
    // "т.3/2 Лекция": theme, number after the "/", and the kind behind the
    // digits; a text without "/" is the kind.
    static void SplitLayout13Detail(const QString &Text, QString &Kind, QString &Theme, QString &Number);
    void AddLayout13Insert(const QString &Group, const QString &Discipline, const QString &Kind, const QString &Teacher,
                           const QString &Room, const QString &Theme, const QString &Number, const QString &Pair,
                           const QStringList &ExtraPairs);
    bool ParseLayout14(TxpFindIndicatorForm *Busy);
    void CreateStagingLayout14();
    bool PostProcessLayout14(TxpFindIndicatorForm *Busy);
    // "dd.mm" (further parts ignored): False unless both are integers.
    static bool ParseDayMonth(const QString &Text, int &Day, int &Month);
    // "3/2, доп": the theme before the "/" and the number after it.
    static void SplitThemeAndNumber(const QString &Text, QString &Theme, QString &Number);
    void AddLayout14Insert(const QString &Pair, const QString &Discipline, const QString &Kind, const QString &Teacher,
                           const QString &Room, const QString &ThemeAndNumber);
    // The shared resolution and write of both: the groups of the file's
    // rows, or the chosen group.
    bool PostProcessMonthLessons(bool GroupsFromFile, TxpFindIndicatorForm *Busy);
    // The rooms of the staged room lists that no room's short name matches
    // (trimmed, blanks and letter case aside), created " (импорт)".
    static QString MissingRoomsInsertSql(const QString &Table);

    // --- layout 15: month sheets with week sections and group columns
    struct TLayout15Pair
    {
        QString Name;
        int FirstRow = 0;
        int LastRow = 0;
    };
    struct TLayout15Day
    {
        QString Name;
        int Weekday = 0;
        int FirstRow = 0;
        int LastRow = 0;
        // 0: the day is not read in the current week section.
        int DayNumber = 0;
        QDate Date;
        int PairCount = 0;
        std::array<TLayout15Pair, 9> Pairs;
    };
    // The day blocks of the sheet being read (at most 7) and the group
    // names of the group column being read.
    std::array<TLayout15Day, 7> FLayout15Days;
    int FLayout15DayCount = 0;
    QStringList FLayout15Groups, FLayout15PairNames, FLayout15Disciplines, FLayout15Kinds;
    bool ParseLayout15(TxpFindIndicatorForm *Busy);
    void CreateStagingLayout15();
    bool PostProcessLayout15(TxpFindIndicatorForm *Busy);
    // Reads the day records; the footer row, where the blocks end.
    int ReadLayout15DayBlocks(const xp::Worksheet &Sheet);
    void ReadLayout15GroupColumn(const xp::Worksheet &Sheet, int FirstColumn, int LastColumn);
    void AddLayout15Lessons(const QDate &Date, int Weekday, const QString &Pair, const QStringList &Lines);
    // A number's integer part in decimal, a text unchanged; else empty.
    static QString Layout15CellText(const xp::Cell *Cell);
    // A number's integer part, a text as an integer; else 0.
    static int Layout15DayNumber(const xp::Cell *Cell);

    // --- layout 16: company sheets with platoon columns and lesson sentences
    // The course year, company and platoons of the sheet being read.
    int FLayout16Year = 0;
    QString FLayout16Company;
    QStringList FLayout16Platoons;
    QStringList FLayout16Teachers, FLayout16Rooms, FLayout16Kinds;
    bool ParseLayout16(TxpFindIndicatorForm *Busy);
    bool ParseLayout16Sheet(const xp::Worksheet &Sheet);
    void CheckLayout16Groups();
    // The sentence through the nine patterns in order; Report: an
    // unrecognised text worth a line.
    static bool ParseLayout16LessonText(const QString &Text, QString &Kind, QString &Discipline, QString &Theme, QString &Number,
                                        QString &Room, QStringList &Teachers, bool &Report);
    static void AddCheckName(QStringList &List, const QString &Text);
    bool CheckRankedTeachers(const QStringList &List, int NameFormat);
    void CreateStagingLayout16();
    bool PostProcessLayout16(TxpFindIndicatorForm *Busy);
    // The steps the group-row layouts share with it: the periods between a
    // range's first and last, the discipline of the group's demand by alias,
    // title or meta course, and the error rows of the disciplines left.
    static QString RangeExtraPeriodsSql(int SchoolYear);
    static QString MetaCourseDisciplinesSql();
    static QString UnresolvedDisciplineErrorsSql(int SchoolYear);

    // --- layout 17: group rows against date and pair columns
    // The teacher names of a lesson: a last name, then optionally a
    // one-letter initial.
    struct TLayout17Teachers
    {
        QString LastName;
        QString Initial;
        QStringList Names;
        void Feed(const QString &Word);
        void Flush();
    };
    bool ParseLayout17(TxpFindIndicatorForm *Busy);
    void CreateStagingLayout17();
    bool PostProcessLayout17(TxpFindIndicatorForm *Busy);
    // The first row whose column-0 text is "Дни"; -1 when none.
    static int FindLayout17HeaderRow(const xp::Worksheet &Sheet);
    // A number rounded, a text trimmed; else empty (merged ranges not read).
    static QString Layout17CellText(const xp::Worksheet &Sheet, int Column, int Row);
    // The column's date: a date cell's day and month in the base year's
    // school year, "dd.mm.yyyy", "dd.mm.yy" or "5 сен"; invalid when none.
    static QDate Layout17ColumnDate(const xp::Worksheet &Sheet, int Column, int Row, int BaseYear);
    static void SplitLayout17LessonText(const QString &Text, QString &Discipline, QString &Theme, QString &Number, QString &Kind,
                                        QString &Room, QStringList &Teachers);

    // --- layout 10: one lesson per column, one group
    bool ParseLayout10(TxpFindIndicatorForm *Busy);
    void CreateStagingLayout10();
    bool PostProcessLayout10(TxpFindIndicatorForm *Busy);
    // "9.00" or "9:00" as minutes after midnight, whatever the locale;
    // EConvertError for a text that is no time.
    static int MinutesOfTime(const QString &Text);

    // The statements of the lesson protection and replacement that the
    // layouts share. Table: the staging table; Date and Period: its columns;
    // Group: the group of the lessons (a key or a column of the table).
    // The existing lesson vs carries work: grades, lesson topics, [homework,]
    // [an attestation sheet,] recorded topics; the conditions joined by OR.
    static QString LessonWorkExistsSql(bool WithHomework, bool WithSheets);
    static QString ProtectedLessonsMarkSql(const QString &Table, const QString &Date, const QString &Period, const QString &Group);
    // The marked lessons with their date (and group) and discipline.
    // Group: the expression of the group's name (its column is the part
    // after the ".").
    static QString ProtectedLessonsListSql(const QString &Table, bool WithGroup, const QString &Group = QStringLiteral("h.lesson_group"));
    // Asks about the marked lessons and clears them (Да) or drops their
    // staged rows (Нет); False for Отмена.
    bool AskAboutProtectedLessons(const QString &Table, bool WithGroup, const QString &Group = QStringLiteral("h.lesson_group"));
    // Deletes the marked lessons with their grades, lesson plans, [homework,]
    // held-lesson records [and attestation sheets of the week].
    void ClearMarkedLessons(const QString &Table, bool WithHomework, bool WithSheets);
    static QStringList MarkedLessonsClearSql(const QString &Table, bool WithHomework, bool WithSheets);
    // The question over the lessons of ListSql (with their group in
    // GroupField, none when empty) after Question (empty: the one about
    // grades and plans); Clear runs for Да.
    bool AskAboutMarkedLessons(const QString &Table, const QString &ListSql, const QByteArray &GroupField,
                               const std::function<void()> &Clear, const QString &Question = QString());
    static QString PresentLessonsDeleteSql(const QString &Table, const QString &Date, const QString &Period, const QString &Group);
    // The variants of the staged weeks that have none, named after the week.
    // ZeroIsNone: a week whose variant key is 0 has none.
    static QStringList WeekVariantsSql(const QString &Table, int SchoolYear, const QString &FileName, bool ZeroIsNone = false);
    // One discipline per staged row: of the group's demand when it has one.
    // Group: the rows' group (a column or a key).
    static QString DemandDisciplinesSql(const QString &Table, const QString &Group = QStringLiteral("s.gid"));
    static QString LessonKindsSql(const QString &Table);
    // The week (of the term) and weekday, the group (of the year) and the
    // period (of the year) of each staged lesson.
    static QString StagedWeeksSql(const QString &Table, int Term);
    static QString StagedGroupsSql(const QString &Table, int SchoolYear);
    static QString StagedPeriodsSql(const QString &Table, int SchoolYear);
    // Themes written "… №3. Title": the titles as themes without course,
    // and the staged lessons of known weeks into the timetable.
    static QString NumberedThemesSql(const QString &Table);
    static QString StagedLessonsInsertSql(const QString &Table);

    // A failed check: a box with caption "Ошибка".
    static void ImportErrorBox(const QString &Text);
    // Set by a staging creator that refused: the run ends.
    bool FStagingRefused = false;

    // The memo's lines.
    void Log(const QString &Line);
    QStringList LogLines() const;

    int SchoolYearKey() const;
    int TermKey() const;
    int FacultyKey() const;
    int CathedraKey() const;
    int GroupKey() const;

private:
    void buildUi();
    // One check: the unmatched values gathered by Sql; a line with Prefix
    // when there are any.
    bool ReportUnmatched(const QString &Sql, const QString &Prefix);
    void RunBuffer(const QString &Buffer);
    void StartModuleRun(const TModuleConfig &Entry, TxpFindIndicatorForm &Busy);
    bool m_filling = false;
    // The driver's transaction is open: the script runs each buffer in a
    // block of its own, so that one failing batch does not abort the others.
    bool m_inTransaction = false;
};
