// The weeks directory of the timetable editor.

#include "xpWeekDaysFormUnit.h"

#include "AdvGlowButton.h"
#include "DBGridEh.h"
#include "Format.h"
#include "ModuleSql.h"
#include "Variants.h"
#include "cxComboBox.h"
#include "genmessagesunit.h"
#include "messagesGUIunit.h"
#include "qdmDataSet.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMessageUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpScheduleIds.h"

#include "timetable_setup/xpWeeksEditFormUnit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStringList>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString weeksString(const QString &Sql)
{
    QString text;
    dataModule().GetStringFromSQL(text, Sql);
    return text;
}

qint32 weeksInt(const QString &Sql)
{
    QVariant v;
    dataModule().GetValueFromSQL(v, Sql);
    return xp::varIsEmptyOrNull(v) ? 0 : v.toInt();
}

TAdvGlowButton *weeksButton(QWidget *Parent, const char *Name, const QString &Caption)
{
    auto *b = new TAdvGlowButton(Parent);
    b->setObjectName(QLatin1String(Name));
    b->setText(Caption);
    b->setAutoDefault(false);
    return b;
}

// The keys of a comma list, in order; anything but a positive integer is dropped.
QList<qint32> weeksKeys(const QString &Csv)
{
    QList<qint32> keys;
    for (const int v : xp::CsvInts(Csv))
        if (v > 0)
            keys.append(v);
    return keys;
}

} // namespace

TxpWeekDaysForm::TxpWeekDaysForm(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    setObjectName(QStringLiteral("xpWeekDaysForm"));
    pnlWeekFilter = new QWidget(ClientArea());
    pnlWeekFilter->setObjectName(QStringLiteral("pnlWeekFilter"));
    auto *row = new QHBoxLayout(pnlWeekFilter);
    row->setContentsMargins(8, 4, 8, 4);
    lbSchoolYear = new QLabel(QStringLiteral("Учебный год:"), pnlWeekFilter);
    lbSchoolYear->setObjectName(QStringLiteral("lbSchoolYear"));
    row->addWidget(lbSchoolYear);
    cxcbxSchoolYears = new TcxComboBox(pnlWeekFilter);
    cxcbxSchoolYears->setObjectName(QStringLiteral("cxcbxSchoolYears"));
    cxcbxSchoolYears->setMinimumWidth(160);
    row->addWidget(cxcbxSchoolYears);
    lbTrimestr = new QLabel(QStringLiteral("Уч. период:"), pnlWeekFilter);
    lbTrimestr->setObjectName(QStringLiteral("lbTrimestr"));
    row->addWidget(lbTrimestr);
    cxcbxTerms = new TcxComboBox(pnlWeekFilter);
    cxcbxTerms->setObjectName(QStringLiteral("cxcbxTerms"));
    cxcbxTerms->setMinimumWidth(200);
    row->addWidget(cxcbxTerms);
    RefreshButton = weeksButton(pnlWeekFilter, "RefreshButton", QStringLiteral("Обновить"));
    row->addWidget(RefreshButton);
    advbtWeekGen = weeksButton(pnlWeekFilter, "advbtWeekGen", QStringLiteral("Сформировать"));
    advbtWeekGen->setToolTip(QStringLiteral("Сформировать список недель для выбранного учебного периода"));
    row->addWidget(advbtWeekGen);
    row->addStretch(1);
    if (auto *root = qobject_cast<QVBoxLayout *>(ClientArea()->layout()))
        root->insertWidget(0, pnlWeekFilter);

    lblLessonCount = new QLabel(QStringLiteral("Всего занятий по расписанию"), BottomPanel);
    lblLessonCount->setObjectName(QStringLiteral("lblLessonCount"));
    SelectVarBtn = weeksButton(BottomPanel, "SelectVarBtn", QStringLiteral("Выбор вариантов"));
    if (auto *bottom = qobject_cast<QHBoxLayout *>(BottomPanel->layout())) {
        // Before the stretch and the close button.
        const int at = std::max(0, bottom->count() - 2);
        bottom->insertWidget(at, SelectVarBtn);
        bottom->insertWidget(at + 1, lblLessonCount);
    }
    CloneButton->setVisible(false);

    connect(RefreshButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("RefreshButtonClick"), [this] { RefreshButtonClick(); }); });
    connect(advbtWeekGen, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("advbtWeekGenClick"), [this] { advbtWeekGenClick(); }); });
    connect(SelectVarBtn, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("SelectVarBtnClick"), [this] { SelectVarBtnClick(); }); });
    cxcbxSchoolYears->Properties()->setOnChange([this](QObject *) {
        Guard(QStringLiteral("cxcbxSchoolYearsPropertiesChange"), [this] { cxcbxSchoolYearsPropertiesChange(); });
    });
    FinishLookCreate();
    setWindowTitle(QStringLiteral("Справочник недель"));
    DataGrid->setMultiSelect(true);
}

qint32 TxpWeekDaysForm::YearKey() const
{
    return cxcbxSchoolYears->currentIndex() < 0 ? 0 : qint32(GetSelectedKey(cxcbxSchoolYears, 0));
}

qint32 TxpWeekDaysForm::PeriodKey() const
{
    return cxcbxTerms->currentIndex() < 0 ? 0 : qint32(GetSelectedKey(cxcbxTerms, 0));
}

void TxpWeekDaysForm::GetSQL(QString &SQL)
{
    // A variant bound through a study period wins over the week's own.
    SQL = xp::format(
        QStringLiteral(
            "select w.week_id, w.week_name \"Название\", w.calendar_name \"Календарная неделя\", \r\n"
            "w.wstart_date \"Начало\", w.wend_date \"Конец\", w.week_comment \"Примечание\", \r\n"
            "v.sh_var_name \"Вар-т расп.\", \r\n"
            "(select count(*) from qdm_schedule s where s.sh_var_id = v.sh_var_id \r\n"
            "  and s.day_of_week - 1 between coalesce(w.day_start, weekday(w.wstart_date)) \r\n"
            "  and coalesce(w.day_end, weekday(w.wend_date))) \"Занятий по расписанию\" \r\n"
            "from (select y.xp_key, \r\n"
            "  least(min(l.period_start), min(y2.begdate)) as YearStart, \r\n"
            "  least(min(l.period_start), min(str_to_date(t.term_begin, 'dd.mm.yyyy'))) as TermStart, \r\n"
            "  greatest(max(l.period_finish), max(y2.enddate)) as YearFinish, \r\n"
            "  greatest(max(l.period_finish), max(str_to_date(t.term_end, 'dd.mm.yyyy'))) as TermFinish \r\n"
            "  from school_year y \r\n"
            "  join school_year y2 on y.xp_key in (y2.xp_key, y2.main) \r\n"
            "  left join terms t on t.year = y2.xp_key and (%1:d = 0 or t.trmid = %1:d) \r\n"
            "  left join term_limits l on l.trmid = t.trmid \r\n"
            "  where y.xp_key = %0:d \r\n"
            "  group by y.xp_key) t \r\n"
            "join qdm_weeks w on periodoverlaps(t.YearStart, t.YearFinish, w.wstart_date, w.wend_date) \r\n"
            "  and (%1:d = 0 or periodoverlaps(t.TermStart, t.TermFinish, w.wstart_date, w.wend_date)) \r\n"
            "left join lateral (select min(tw.sh_var_id) as sh_var_id from term_weeks tw \r\n"
            "  join terms tr on tr.trmid = tw.trmid \r\n"
            "  join school_year sy on sy.xp_key = tr.year \r\n"
            "  where tw.week_id = w.week_id and (%1:d = 0 or tw.trmid = %1:d) \r\n"
            "  and %0:d in (sy.xp_key, sy.main)) tv on true \r\n"
            "left join qdm_schedule_variants v on v.sh_var_id = \r\n"
            "  case when coalesce(tv.sh_var_id, 0) <> 0 then tv.sh_var_id else w.sh_var_id end \r\n"
            "order by w.wstart_date"),
        {YearKey(), PeriodKey()});
    advbtWeekGen->setEnabled(!ReadOnly);
}

void TxpWeekDaysForm::UpdateLessonCount()
{
    const qint32 count = weeksInt(xp::format(
        QStringLiteral("select count(*) from vw_schedule s where s.school_year=%0:d and (s.std_trmid=%1:d or %1:d=0) "),
        {YearKey(), PeriodKey()}));
    lblLessonCount->setText(xp::format(QStringLiteral("Всего %d занятий по расписанию"), {count}));
}

void TxpWeekDaysForm::SetAccess()
{
    TxpLookForm::SetAccess();
}

void TxpWeekDaysForm::FormShow()
{
    TxpLookForm::FormShow();
    SelectVarBtn->setVisible(
        AccessObjecLocal(QStringLiteral("Справочники"), QStringLiteral("Недели")).compare(QStringLiteral("Полный"), Qt::CaseInsensitive)
        == 0);
}

void TxpWeekDaysForm::cxcbxSchoolYearsPropertiesChange()
{
    if (cxcbxSchoolYears->currentIndex() == -1)
        return;
    dataModule().FillComboFromSQL(
        cxcbxTerms,
        xp::format(QStringLiteral("SELECT trmid, title FROM terms t WHERE year = %0:d and t.main is null  ORDER BY "
                                  "str_to_date(term_begin, 'dd.mm.yyyy');"),
                   {YearKey()}),
        true, false);
    if (cxcbxTerms->count() > 0)
        cxcbxTerms->setCurrentIndex(0);
}

void TxpWeekDaysForm::RefreshButtonClick()
{
    Refresh();
    UpdateLessonCount();
}

void TxpWeekDaysForm::advbtWeekGenClick()
{
    const bool variants = ConfirmYesNo(QStringLiteral("Сформировать также варианты расписания?"));
    dataModule().ExecuteSQL(xp::format(QStringLiteral("select generate_weeks(%d,%s); "),
                                    {YearKey(), variants ? QStringLiteral("true") : QStringLiteral("false")}));
    Refresh();
}

bool TxpWeekDaysForm::OpenWeekForm(qint32 Id, qint32 TrimestrID)
{
    TxpEditFormRef form = CreateEditForm(TableName(), KeyField(), this, ParamText(), Id);
    if (!form)
        return false;
    form->ID = Id;
    form->setParam(QStringLiteral("YearID"), YearKey());
    form->setParam(QStringLiteral("TrimestrID"), TrimestrID);
    form->ShowModal();
    return form && form->Accepted;
}

void TxpWeekDaysForm::BeforeAdd(QObject *, bool &Allow)
{
    Allow = false;
    if (OpenWeekForm(0, PeriodKey()))
        Refresh();
}

void TxpWeekDaysForm::BeforeEdit(QObject *, bool &Allow)
{
    Allow = false;
    const qint32 id = DataSource()->CurrentID();
    if (OpenWeekForm(id, 0)) {
        Refresh();
        DataSource()->LocateID(id);
    }
}

void TxpWeekDaysForm::SelectVarBtnClick()
{
    QString weekKeys;
    DataSource()->SelectedIDs(weekKeys);
    // An empty list gives no week (its current key reads as 0).
    const QList<qint32> weeks = weeksKeys(weekKeys);
    if (weeks.isEmpty()) {
        ShowWarning(QStringLiteral("Не выбраны недели!"));
        return;
    }
    const QString sql = xp::format(
        QStringLiteral("select v.sh_var_id, v.sh_var_name \"Вариант\", v.sh_var_comments \"Комментарии\", \r\n"
                       "m.gen_timestamp \"Момент автоматической генерации\" \r\n"
                       "from qdm_schedule_variants v \r\n"
                       "left join school_year y on y.xp_key = v.s_year_id \r\n"
                       "left join qdm_schedule_variants_master m \r\n"
                       "on m.f_qdm_schedule_variants_master = v.f_qdm_schedule_variants_master \r\n"
                       "where y.xp_key = %d"),
        {YearKey()});
    QString variantKeys;
    if (!SelectValues(sql, QStringLiteral("qdm_schedule_variants"), QStringLiteral("sh_var_id"), this, QVariant(),
                      variantKeys, QString(), QStringLiteral("Выберите варианты для привязки "), false, true, 0,
                      QString(), QString(), QString(), false, false))
        return;
    if (variantKeys.isEmpty()) {
        ShowWarning(QStringLiteral("Не выбраны варианты!"));
        return;
    }
    const QList<qint32> variants = weeksKeys(variantKeys);
    QString errors;
    for (qsizetype i = 0; i < std::min(weeks.size(), variants.size()); ++i) {
        QVariant current;
        dataModule().GetValueFromSQL(current, QStringLiteral("select sh_var_id from qdm_weeks where week_id = ")
                                               + QString::number(weeks[i]));
        bool success = false;
        QString message;
        MoveWeekToVariant(weeks[i], variants[i], current, success, message);
        // Declined by the user: the move says nothing, but the week keeps its
        // variant, and the closing message must not call the run faultless.
        if (!success && message.isEmpty())
            message = weeksString(QStringLiteral("select week_name from qdm_weeks where week_id = ") + QString::number(weeks[i]))
                      + QStringLiteral(": Замена расписания отменена, вариант недели не изменен.");
        if (!success && !message.isEmpty()) {
            if (!errors.isEmpty())
                errors += QStringLiteral("\n\r");
            errors += message;
        }
    }
    if (!errors.isEmpty())
        ShowMessageForm(errors, QStringLiteral("Ошибки при привязки вариантов"), TMsgDlgType::mtWarning, mbOK);
    else
        ShowInformation(QStringLiteral("Выбор вариантов произведен без ошибок."));
    DataGrid->clearMarks();
}

TxpWeekDaysForm *CreateWeekDaysForm(const QString &TableName, const QString &KeyField, QObject *Owner)
{
    auto *form = new TxpWeekDaysForm(Owner);
    form->SetTableName(TableName);
    form->SetKeyField(KeyField);
    FillSchoolYearCombo(form->cxcbxSchoolYears, false);
    // The periods of the year, whether or not the fill announced the change.
    form->cxcbxSchoolYearsPropertiesChange();
    form->UpdateLessonCount();
    return form;
}

void MoveWeekToVariant(qint32 WeekId, qint32 NewVariant, const QVariant &CurrentVariant, bool &Success,
                       QString &Message)
{
    Success = true;
    Message.clear();
    // A week without its own variant has nothing to carry over.
    const qint32 current = xp::varIsEmptyOrNull(CurrentVariant) ? 0 : CurrentVariant.toString().trimmed().toInt();
    const QString week = QString::number(WeekId);
    const QString variant = QString::number(NewVariant);
    Message = weeksString(QStringLiteral("select week_name from qdm_weeks where week_id = ") + week) + QStringLiteral(": ");
    const QString variantName =
        weeksString(QStringLiteral("select sh_var_name from qdm_schedule_variants where sh_var_id = ") + variant);

    // One variant serves one week. The week's own variant may be null: the
    // sub-select compares it as 0, or NOT IN would never find another week.
    const QString usedBy = weeksString(
        xp::format(QStringLiteral("select string_agg(w.week_name,', ') from qdm_weeks w where w.week_id<>%d and "
                                  "w.sh_var_id=%1:s and sh_var_id not in (select coalesce(sh_var_id, 0) from "
                                  "qdm_weeks where week_id=%0:d); "),
                   {WeekId, qdmDataSet::SqlStringLiteral(variant)}));
    if (!usedBy.isEmpty()) {
        Success = false;
        Message += QStringLiteral("Вариант расписания: ") + variantName + QStringLiteral(" уже используется для недели: ")
                   + usedBy;
        return;
    }

    // The week's records follow it and its variant changes in one
    // transaction; a week without a variant has nothing to carry.
    const QString apply = QStringLiteral("update qdm_weeks set sh_var_id = ") + variant + QStringLiteral(" where week_id = ") + week;
    if (current == 0) {
        dataModule().ExecuteSQL(apply);
        return;
    }
    bool graded = false;
    if (!PrepareWeekVariantChange(WeekId, current, NewVariant, QStringLiteral("Main"), &graded)) {
        Success = false;
        // Declined by the user: nothing to report.
        if (graded)
            Message += QStringLiteral("По несовпадающим занятиям есть оценки. ") + QStringLiteral("Невозможно изменить вариант расписания.");
        else
            Message.clear();
        return;
    }
    const QStringList errors = ChangeWeekVariant(WeekId, current, NewVariant, QStringLiteral("Main"), apply);
    if (!errors.isEmpty()) {
        Message += QStringLiteral("\n\r") + QStringLiteral("Не удалось заменить расписание:");
        for (const QString &line : errors)
            Message += QStringLiteral("\r\n") + line;
        Success = false;
    }
}

QString TxpTableEvents_qdm_weeks::GetKeyField() const
{
    return QStringLiteral("week_id");
}

bool TxpTableEvents_qdm_weeks::CanDelete(int Id)
{
    const QString uses = weeksString(xp::format(
        QStringLiteral("select concat(xp_fis_week_constrained(%0:d), ' ', xp_fis_ind_week_constrained(%0:d)) as f"), {Id}));
    if (uses.trimmed().isEmpty())
        return true;
    ShowWarning(QStringLiteral("Невозможно удалить неделю: ") + uses);
    return false;
}

QString TxpTableEvents_qdm_weeks::DeleteSQLAfter(int Id)
{
    return xp::format(QStringLiteral("delete from term_weeks where week_id=%d; "), {Id});
}
