#include "xpPortfolioEditFormUnit.h"

#include "Clock.h"
#include "Exception.h"
#include "Field.h"
#include "Format.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "personnel/xpPortfolioDataUnit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpFilesFrameUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

TxpPortfolioEditForm::TxpPortfolioEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

TxpPortfolioEditForm::~TxpPortfolioEditForm() = default;

void TxpPortfolioEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpPortfolioEditForm"));
    setWindowTitle(QStringLiteral("Портфолио"));
    UnitName = QStringLiteral("xpPortfolioEditFormUnit");
    Table->SetTableName(QStringLiteral("xp_portfolio"));
    Table->KeyField = QStringLiteral("xp_Key");
    TableName = QStringLiteral("xp_portfolio");
    auto *column = new QVBoxLayout(ClientPanel);
    auto *top = new QFrame(ClientPanel);
    auto *topRow = new QHBoxLayout(top);
    topRow->addWidget(new QLabel(QStringLiteral("Учебный год"), top));
    YearEdit = new TcxComboBox(top);
    YearEdit->setObjectName(QStringLiteral("YearEdit"));
    YearEdit->setStyle(TComboBoxStyle::csDropDownList);
    topRow->addWidget(YearEdit, 1);
    column->addWidget(top);
    Pages = new QTabWidget(ClientPanel);
    Pages->setObjectName(QStringLiteral("Pages"));
    MainPage = new QWidget(Pages);
    MainPage->setObjectName(QStringLiteral("MainPage"));
    auto *main = new QVBoxLayout(MainPage);
    lbBossWishes = new QLabel(MainPage);
    lbBossWishes->setObjectName(QStringLiteral("lbBossWishes"));
    const auto memo = [this](const char *Name, const char *Field) {
        auto *m = new TcxDBMemo(MainPage);
        m->setObjectName(QString::fromLatin1(Name));
        m->SetDataSource(DataSource);
        m->SetDataField(QString::fromLatin1(Field));
        return m;
    };
    TeachersMemo = memo("TeachersMemo", "Teachers");
    InCurYearMemo = memo("InCurYearMemo", "incuryear");
    main->addWidget(lbBossWishes);
    main->addWidget(TeachersMemo);
    main->addWidget(new QLabel(QStringLiteral("Дополнительные сведения"), MainPage));
    main->addWidget(InCurYearMemo);
    Pages->addTab(MainPage, QStringLiteral("Главная"));
    FilesPage = new QWidget(Pages);
    FilesPage->setObjectName(QStringLiteral("FilesPage"));
    auto *files = new QVBoxLayout(FilesPage);
    Files = new TxpFilesFrame(FilesPage);
    Files->setObjectName(QStringLiteral("Files"));
    files->addWidget(Files);
    Pages->addTab(FilesPage, QStringLiteral("Файлы"));
    column->addWidget(Pages, 1);
    InfoLabel = new QLabel(BottomPanel);
    InfoLabel->setObjectName(QStringLiteral("InfoLabel"));
    connect(YearEdit, &QComboBox::currentIndexChanged, this, [this](int) { YearEditPropertiesChange(); });
    resize(640, 520);
}

int TxpPortfolioEditForm::MatchRecordPath(const QString &Path)
{
    return ExtractID(QStringLiteral("^Portfolio\\\\(\\d+)\\\\$"), Path);
}

void TxpPortfolioEditForm::SetAccess()
{
    // The opener decides: the section rights are not consulted.
    ViewOnly = ViewOnly || ParamText == QLatin1String("readonly");
    ReadOnly = ViewOnly;
    if (ViewOnly) {
        if (Table->Active() && Table->State() != dsBrowse)
            Table->Cancel();
        Table->ReadOnly = true;
    }
    Files->SetEditable(!ViewOnly);
    SetReadOnly();
}

void TxpPortfolioEditForm::NewData()
{
    Pages->setTabVisible(Pages->indexOf(FilesPage), false);
    TxpEditForm::NewData();
}

void TxpPortfolioEditForm::LoadData()
{
    TxpEditForm::LoadData();
    YearEdit->setEnabled(!PortfolioHasData(ID));
    // The files of this record live in its own store folder, the one the
    // personal files list beside the person's portfolio folder.
    Files->SetConnection(dataModule().qdmConnection());
    Files->SetOptions(1);
    Files->AddFolder(xp::format(QStringLiteral("Portfolio\\%d"), {VarToIntDef(ID, 0)}) + QLatin1Char('\\'), true,
                     TColor(0x80000005), 7);
    Files->SetEditable(!ViewOnly);
    Files->LoadData();
    dataModule().ExecuteSQL(xp::format(QStringLiteral("INSERT INTO xp_portfolio_view_log (mid, Date) VALUES (%d, %s)"),
                                       {Mid, SqlDateTimeLiteral(xp::now())}));
}

QString TxpPortfolioEditForm::YearsSQL() const
{
    if (IsStaff || AllYears)
        return QStringLiteral("SELECT DISTINCT SY.xp_key, SY.Name, SY.BegDate FROM school_year SY WHERE SY.main IS NULL "
                              "ORDER BY SY.BegDate");
    // The years of his study groups: memberships match every year, movements
    // the year of their date; a year of the group's history, or the current
    // year of a group without a graduation year; none of his other portfolios.
    return xp::format(
        QStringLiteral(
            "SELECT DISTINCT SY.xp_key, SY.Name, SY.BegDate FROM (SELECT gu.gid, NULL::date AS d FROM groupuser gu "
            "WHERE gu.mid = %0:d AND coalesce(gu.cid, -1) = -1 UNION SELECT gt.group_to, gt.xp_date FROM "
            "groupuser_transfer gt WHERE gt.mid = %0:d AND coalesce(gt.cid, -1) = -1 AND gt.group_to > 0) m JOIN "
            "school_year SY ON SY.main IS NULL AND (m.d IS NULL OR m.d BETWEEN SY.BegDate AND SY.EndDate) JOIN "
            "groupname g ON g.gid = m.gid LEFT JOIN group_history gh ON gh.gid = g.gid AND gh.school_year = SY.xp_key "
            "WHERE (gh.ghid IS NOT NULL OR (coalesce(g.YearGraduation, 0) = 0 AND %1:s BETWEEN SY.BegDate AND "
            "SY.EndDate)) AND NOT EXISTS (SELECT 1 FROM xp_portfolio p WHERE p.mid = %0:d AND p.year = SY.xp_key AND "
            "p.xp_key <> %2:d) ORDER BY SY.BegDate"),
        {Mid, SqlDateLiteral(xp::today()), VarToIntDef(ID, 0)});
}

void TxpPortfolioEditForm::FormShow()
{
    TxpEditForm::FormShow();
    lbBossWishes->setText(IsStaff ? QStringLiteral("Пожелания вышестоящего руководителя")
                                  : QStringLiteral("Пожелания курсового офицера"));
    YearEdit->clear();
    dataModule().FillComboFromSQL(YearEdit, YearsSQL(), false, false);
    int index = YearEdit->count() - 1;
    if (!IsNewRecord() && Table->Active()) {
        const qint32 year = Table->FieldByName(QStringLiteral("year"))->AsInteger();
        for (int i = 0; i < YearEdit->count(); ++i)
            if (YearEdit->itemData(i).toInt() == year)
                index = i;
    }
    YearEdit->setCurrentIndex(index);
}

void TxpPortfolioEditForm::SaveData()
{
    if (!Table->ReadOnly) {
        if (YearEdit->currentIndex() < 0) {
            ShowWarning(QStringLiteral("Укажите учебный год."));
            YearEdit->setFocus();
            throw EAbort();
        }
        if (Table->State() == dsBrowse)
            Table->Edit();
        Table->FieldByName(QStringLiteral("mid"))->SetAsInteger(Mid);
        Table->FieldByName(QStringLiteral("year"))->SetAsInteger(YearEdit->currentData().toInt());
    }
    Accepted = true;
    TxpEditForm::SaveData();
}
