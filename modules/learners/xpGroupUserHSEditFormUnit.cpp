#include "xpGroupUserHSEditFormUnit.h"

#include "AdvGlowButton.h"
#include "Exception.h"
#include "Field.h"
#include "Format.h"
#include "ModuleSql.h"
#include "PoTranslator.h"
#include "RecordSaveRollback.h"
#include "VarUtils.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxRxDateEdit.h"
#include "cxTreeList.h"
#include "messagesGUIunit.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpGroupMembers.h"
#include "xpLookupFormUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>

namespace {

// The history grid's period columns (as the base card orders them).
constexpr int hsTerm1Name = 7, hsTerm2Name = 8;

QString hsNumberText(const QLineEdit *Edit)
{
    return Edit->text().trimmed();
}

// An empty date edit, or one showing the empty mask.
bool hsDateEmpty(const TcxRxDateEdit *Edit)
{
    QString t = Edit->text();
    return t.trimmed().isEmpty() || t == QStringLiteral("  .  .    ") || t.remove(u'.').trimmed().isEmpty();
}

// "dd.mm.yyyy-dd.mm.yyyy" into its two dates; false unless it splits in two.
bool hsSplitPeriod(const QString &Text, QDate &Begin, QDate &End)
{
    const QStringList parts = Text.split(u'-');
    if (parts.size() != 2)
        return false;
    const QDate b = QDate::fromString(parts[0].trimmed(), QStringLiteral("dd.MM.yyyy"));
    const QDate e = QDate::fromString(parts[1].trimmed(), QStringLiteral("dd.MM.yyyy"));
    if (!b.isValid() || !e.isValid())
        throw Exception(QStringLiteral("\"%1\" - неверная дата").arg(Text));
    Begin = b;
    End = e;
    return true;
}

} // namespace

TxpGroupUserHSEditForm::TxpGroupUserHSEditForm(QObject *Owner) : TxpGroupUserEditForm(Owner, TDeferredCreate{})
{
    buildHsUi();
    FinishCreate();
}

void TxpGroupUserHSEditForm::buildHsUi()
{
    setObjectName(QStringLiteral("xpGroupUserHSEditForm"));
    UnitName = QStringLiteral("xpGroupUserHSEditFormUnit");
    m_courseRules = false;
    NameEdit->setMaxLength(255);
    cxDBTextEdit2->setReadOnly(true);
    CuratorEdit->setVisible(false);
    CuratorLabel->setVisible(false);
    MentorLabel->setText(QStringLiteral("Курсовой офицер (наставник) "));
    CancelButton->setText(QStringLiteral("Закрыть"));

    auto *grid = qobject_cast<QGridLayout *>(tsMain->layout());
    int row = grid->rowCount();
    auto place = [&](const QString &Caption, QWidget *W) {
        auto *l = new QLabel(Caption, tsMain);
        m_labels.insert(Caption, l);
        grid->addWidget(l, row, 0);
        grid->addWidget(W, row, 1);
        ++row;
    };
    auto combo = [this](const char *Name) {
        auto *c = new TcxComboBox(tsMain);
        c->setObjectName(QString::fromLatin1(Name));
        c->setStyle(TComboBoxStyle::csDropDownList);
        return c;
    };
    auto text = [this](const char *Name, bool ReadOnly) {
        auto *e = new QLineEdit(tsMain);
        e->setObjectName(QString::fromLatin1(Name));
        e->setReadOnly(ReadOnly);
        return e;
    };
    place(QStringLiteral("Короткое название"), ShortNameEdit = text("ShortNameEdit", false));
    ShortNameEdit->setMaxLength(10);
    place(QStringLiteral("Структурное подразделение"), edtDivision = combo("edtDivision"));
    place(QStringLiteral("Факультет"), edtFaculty = combo("edtFaculty"));
    place(QStringLiteral("Кафедра"), edtCathedras = combo("edtCathedras"));
    place(QStringLiteral("Тип группы"), edtEducationLevel = combo("edtEducationLevel"));
    foreigncitizenEdit = new QCheckBox(QStringLiteral("Иностранная группа"), tsMain);
    foreigncitizenEdit->setObjectName(QStringLiteral("foreigncitizenEdit"));
    grid->addWidget(foreigncitizenEdit, row++, 1);
    place(QStringLiteral("Страны"), CountryArray = text("CountryArray", true));
    CountryArrayButton = new TAdvGlowButton(tsMain);
    CountryArrayButton->setText(QStringLiteral("..."));
    grid->addWidget(CountryArrayButton, row - 1, 2);
    place(QStringLiteral("Воен. специальность"), MilitaryProf_cxDBLookupComboBox = combo("MilitaryProf_cxDBLookupComboBox"));
    place(QStringLiteral("Сокращение"), MilitaryProfessionShortEdit = text("MilitaryProfessionShortEdit", true));
    place(QStringLiteral("Направл. подготовки (спец-сть)"), DirectEdit = text("DirectEdit", true));
    place(QStringLiteral("Учебный план"), Curriculum_cxTextEdit = text("Curriculum_cxTextEdit", true));
    place(QStringLiteral("Семестр набора"), edtTerm = combo("edtTerm"));
    place(QStringLiteral("Тематический план"), cbThematicPlan = combo("cbThematicPlan"));
    place(QStringLiteral("Размещение группы"), edtPlacement = combo("edtPlacement"));
    IndependentWorkRoomEdit = new TqdmButtonEdit(tsMain);
    IndependentWorkRoomEdit->setObjectName(QStringLiteral("IndependentWorkRoomEdit"));
    place(QStringLiteral("Аудитория самоподготовки"), IndependentWorkRoomEdit);
    place(QStringLiteral("№ в план-календаре учебного процесса"), eDPOPlanNumber = text("eDPOPlanNumber", false));
    place(QStringLiteral("Код группы"), eDPOGroupCode = text("eDPOGroupCode", false));
    place(QStringLiteral("Старший гуппы"), cxDPOGroupLeader = combo("cxDPOGroupLeader"));
    cxDPOBegin = new TcxRxDateEdit(tsMain);
    cxDPOBegin->setObjectName(QStringLiteral("cxDPOBegin"));
    place(QStringLiteral("Начало обучения"), cxDPOBegin);
    cxDPOEnd = new TcxRxDateEdit(tsMain);
    cxDPOEnd->setObjectName(QStringLiteral("cxDPOEnd"));
    place(QStringLiteral("Окончание обучения"), cxDPOEnd);
    for (const char *c : {"№ в план-календаре учебного процесса", "Код группы", "Старший гуппы", "Начало обучения",
                          "Окончание обучения"}) {
        m_labels.value(QString::fromUtf8(c))->setVisible(false);
    }
    for (QWidget *w : std::initializer_list<QWidget *>{eDPOPlanNumber, eDPOGroupCode, cxDPOGroupLeader, cxDPOBegin, cxDPOEnd})
        w->setVisible(false);
    cbThematicPlan->setVisible(false);
    m_labels.value(QStringLiteral("Тематический план"))->setVisible(false);
    ShortNameEdit->setVisible(false);
    m_labels.value(QStringLiteral("Короткое название"))->setVisible(false);

    // members tab: the type filter and the reason of a dismissal
    auto *members = qobject_cast<QGridLayout *>(StatusEdit->parentWidget()->layout()->itemAt(0)->layout());
    auto *typeLabel = new QLabel(QStringLiteral("Тип"), tsMembers);
    m_labels.insert(QStringLiteral("Тип"), typeLabel);
    cbMembersFilter = new TcxComboBox(tsMembers);
    cbMembersFilter->setObjectName(QStringLiteral("cbMembersFilter"));
    cbMembersFilter->setStyle(TComboBoxStyle::csDropDownList);
    auto *reasonLabel = new QLabel(QStringLiteral("Причина отчисления"), tsMembers);
    reasonLabel->setObjectName(QStringLiteral("Label8"));
    m_labels.insert(QStringLiteral("Причина"), reasonLabel);
    StatusDismiss = new TcxComboBox(tsMembers);
    StatusDismiss->setObjectName(QStringLiteral("StatusDismiss"));
    StatusDismiss->setEditable(true);
    StatusDismiss->lineEdit()->setMaxLength(100);
    for (const char *r : {"Не заключение контракта", "Недисциплинированность", "Неуспеваемость", "Состояние здоровья",
                          "Нежелание учиться", "Другое"})
        StatusDismiss->addItem(QString::fromUtf8(r));
    StatusDismiss->setCurrentIndex(-1);
    if (members) {
        members->addWidget(typeLabel, 3, 0);
        members->addWidget(cbMembersFilter, 3, 1);
        members->addWidget(reasonLabel, 4, 0);
        members->addWidget(StatusDismiss, 4, 1);
    }
    reasonLabel->setVisible(false);
    StatusDismiss->setVisible(false);
    ClassColumn->setVisible(false);

    eDPOPlanNumber->installEventFilter(this);
    eDPOGroupCode->installEventFilter(this);
    HistoryGrid->setOnEdited([this](TcxCustomTreeList *, TcxTreeListColumn *Column) {
        Guard(QStringLiteral("HistoryPeriodEdited"), [this, Column] { HistoryPeriodEdited(Column); });
    });
    PeriodTimer = new QTimer(this);
    PeriodTimer->setInterval(500);
    connect(PeriodTimer, &QTimer::timeout, this, [this] { Guard(QStringLiteral("SyncHistoryPeriods"), [this] { SyncHistoryPeriods(); }); });

    connect(edtFaculty, &QComboBox::activated, this, [this] { Guard(QStringLiteral("edtFacultyPropertiesChange"), [this] { edtFacultyPropertiesChange(); }); });
    connect(edtCathedras, &QComboBox::activated, this,
            [this] { Guard(QStringLiteral("edtCathedrasPropertiesEditValueChanged"), [this] { edtCathedrasPropertiesEditValueChanged(); }); });
    connect(MilitaryProf_cxDBLookupComboBox, &QComboBox::activated, this, [this] {
        Guard(QStringLiteral("MilitaryProf_cxDBLookupComboBoxPropertiesEditValueChanged"),
              [this] { MilitaryProf_cxDBLookupComboBoxPropertiesEditValueChanged(); });
    });
    // Bound lookups: the choice goes to the record ("Все" leaves no division).
    connect(edtDivision, &QComboBox::activated, this, [this] {
        Guard(QStringLiteral("edtDivisionPropertiesChange"), [this] { SetFieldInt("sdid", ChosenKey(edtDivision)); });
    });
    connect(edtPlacement, &QComboBox::activated, this, [this] {
        Guard(QStringLiteral("edtPlacementPropertiesChange"), [this] { SetFieldInt("tfoid", ChosenKey(edtPlacement)); });
    });
    connect(edtEducationLevel, &QComboBox::activated, this,
            [this] { Guard(QStringLiteral("edtEducationLevelPropertiesChange"), [this] { edtEducationLevelPropertiesChange(); }); });
    connect(SyidEdit, &QComboBox::activated, this, [this] {
        Guard(QStringLiteral("edtStudyYearcxLookupComboBoxPropertiesChange"), [this] {
            edtStudyYearcxLookupComboBoxPropertiesChange();
            ShowCurriculumName();
        });
    });
    connect(foreigncitizenEdit, &QCheckBox::toggled, this, [this] { foreigncitizenEditChange(); });
    connect(CountryArrayButton, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("CountryArrayButtonClick"), [this] { CountryArrayButtonClick(); }); });
    connect(cbMembersFilter, &QComboBox::activated, this,
            [this] { Guard(QStringLiteral("cbMembersFilterPropertiesChange"), [this] { cbMembersFilterPropertiesChange(); }); });
    IndependentWorkRoomEdit->setOnButtonClick([this](QObject *) {
        QString chosen;
        if (!SelectValues(QStringLiteral("select rid, short_name as \"Номер\", name as \"Аудитория\", short_title as \"Объект\", "
                                         "\"ShortName\" as \"Факультет\" from vw_rooms order by short_name"),
                          QStringLiteral("vw_rooms"), QStringLiteral("rid"), this, QVariant(), chosen, QString(),
                          QStringLiteral("Аудитории"), false, false, IndependentWorkRoomEdit->KeyValue(), GetAccessGroup(),
                          QString(), QString(), false, false))
            return;
        IndependentWorkRoomEdit->setKeyValue(chosen.toInt());
        QVariant t;
        dataModule().GetValueFromSQLDef(
            t, xp::format(QStringLiteral("select concat_ws(' ', short_name, name, short_title, \"ShortName\") from vw_rooms where rid = %d"),
                          {chosen.toInt()}),
            QString());
        IndependentWorkRoomEdit->setText(t.toString());
        if (DataLoaded)
            MarkChanged();
    });
}

void TxpGroupUserHSEditForm::FormCreate()
{
    TxpGroupUserEditForm::FormCreate();
    edtEducationLevel->clear();
    if (xpDataModule()) {
        std::unique_ptr<TqdmQuery> q =
            dataModule().CreateDataSetFromSQL(QStringLiteral("select ideducationlevel, title from education_levels order by title"));
        for (; q && !q->Eof(); q->Next())
            AddComboItem(edtEducationLevel, q->Fields()[0]->AsInteger(), q->Fields()[1]->AsString());
    }
}

void TxpGroupUserHSEditForm::FillList(TcxComboBox *Box, const QString &Sql, qint32 Selected)
{
    Box->clear();
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(Sql);
    for (; q && !q->Eof(); q->Next())
        AddComboItem(Box, q->Fields()[0]->AsInteger(), q->Fields()[1]->AsString());
    Box->setCurrentIndex(Box->findData(Selected));
}

void TxpGroupUserHSEditForm::SetFieldInt(const char *Name, qint32 Value)
{
    if (!Table->Active() || ReadOnly)
        return;
    if (Table->State() == dsBrowse)
        Table->Edit();
    TField *f = Table->FieldByName(QString::fromLatin1(Name));
    if (Value <= 0 && QByteArray(Name) != "idfaculty")
        f->Clear();
    else
        f->SetAsInteger(Value);
}

void TxpGroupUserHSEditForm::FormShow()
{
    TxpGroupUserEditForm::FormShow();
    // the intake years by their names' numbers, newest first
    const qint32 syid = ChosenKey(SyidEdit);
    FillList(SyidEdit, QStringLiteral("SELECT syid, name::varchar(254) FROM studyyears ORDER BY For_Sorted_With_Numder4(name) DESC"),
             syid > 0 ? syid : FieldInt("syid"));
    FillList(edtFaculty,
             xp::format(QStringLiteral("SELECT 0 as idFaculty, 'Все'::varchar(254) as Faculty, '0' as index_f UNION SELECT idFaculty, "
                                       "Faculty::varchar(254), For_Sorted_With_Numder4(Faculty) :: varchar (8) AS "
                                       "\"index_Факультет\" FROM faculty WHERE state <> 'Закрыт' or idFaculty = %d ORDER BY 3 "),
                        {FieldInt("idfaculty")}),
             FieldInt("idfaculty"));
    FillList(edtPlacement,
             xp::format(QStringLiteral("SELECT tfoid, full_title::varchar(254) FROM training_facilites_objects WHERE isactive = 1 "
                                       "or tfoid = %d ORDER BY full_title"),
                        {FieldInt("tfoid")}),
             FieldInt("tfoid"));
    FillList(edtCathedras,
             xp::format(QStringLiteral("SELECT idCathedra, Cathedra::varchar(254) FROM cathedras where  cathtype <> -1  AND  (state "
                                       "<> 'Закрыта' or idCathedra = %d) ORDER BY Cathedra; "),
                        {FieldInt("idcathedra")}),
             FieldInt("idcathedra"));
    FillList(edtDivision,
             QStringLiteral("select 0 as sdid, 'Все' as divisionname, '' as o union select sdid, divisionname, "
                            "For_Sorted_With_Numder4(divisionname)::varchar(8) from struct_divisions order by 3"),
             FieldInt("sdid"));
    const qint32 level = FieldInt("ideducationlevel");
    FillList(edtEducationLevel,
             IsNewRecord() && OwnerEducationLevel() > 0
                 ? QStringLiteral("select ideducationlevel, title from education_levels where ideducationlevel = ") +
                       QString::number(OwnerEducationLevel()) + QStringLiteral(" order by title")
                 : QStringLiteral("select ideducationlevel, title from education_levels order by title"),
             level);
    cbMembersFilter->clear();
    for (const char *i : {"Все", "Обучающийся", "Сотрудник"})
        cbMembersFilter->addItem(ApplyVocabulary(QString::fromUtf8(i)), cbMembersFilter->count());
    cbMembersFilter->setCurrentIndex(0);
    LoadIntakeTerms();
    edtTerm->setCurrentIndex(edtTerm->findData(FieldInt("trmid")));
    edtEducationLevelPropertiesChange();
    DataLoaded = true;
    PageControl->setTabVisible(PageControl->indexOf(tsHistory), !IsNewRecord() && FieldInt("owner_gid") == 0);
    if (FieldInt("yeargraduation") != 0) {
        for (TcxTreeListColumn *c : {hNameColumn, hLiterColumn, hTermnameColumn, hTerm2nameColumn})
            c->setOptions({});
        btAddHistory->setEnabled(false);
        btDelHistory->setEnabled(false);
    }
    const bool dpo = ParamText == QStringLiteral("3") && FieldInt("owner_gid") == 0;
    for (const char *c : {"№ в план-календаре учебного процесса", "Код группы", "Старший гуппы", "Начало обучения",
                          "Окончание обучения"})
        m_labels.value(QString::fromUtf8(c))->setVisible(dpo);
    for (QWidget *w : std::initializer_list<QWidget *>{eDPOPlanNumber, eDPOGroupCode, cxDPOGroupLeader, cxDPOBegin, cxDPOEnd})
        w->setVisible(dpo);
    cxDPOBegin->setEnabled(false);
    cxDPOEnd->setEnabled(false);
    PeriodTimer->start();
    HistoryPeriodSignature = GetHistoryPeriodSignature();
}

void TxpGroupUserHSEditForm::OnDoShow()
{
    TxpGroupUserEditForm::OnDoShow();
    // the letter follows the history here
    cxDBTextEdit2->setReadOnly(true);
}

void TxpGroupUserHSEditForm::closeEvent(QCloseEvent *e)
{
    PeriodTimer->stop();
    TxpGroupUserEditForm::closeEvent(e);
}

void TxpGroupUserHSEditForm::SetAccess()
{
    TxpGroupUserEditForm::SetAccess();
    IndependentWorkRoomEdit->setReadOnly(ReadOnly);
}

qint32 TxpGroupUserHSEditForm::IntakeYear() const
{
    return ChosenKey(SyidEdit) > 0 ? ChosenKey(SyidEdit) : FieldInt("syid");
}

void TxpGroupUserHSEditForm::NewData()
{
    TxpGroupUserEditForm::NewData();
    const qint32 level = GetOwnerEducationLevel();
    if (level > 0)
        Table->FieldByName(QStringLiteral("ideducationlevel"))->SetAsInteger(level);
    else
        Table->FieldByName(QStringLiteral("ideducationlevel"))->Clear();
    if (FieldInt("cid") > 0) {
        ShowOwnerCurriculumName();
        LoadCourseThematicPlans(FieldInt("owner_gid"), FieldInt("cid"));
    }
    FillList(MilitaryProf_cxDBLookupComboBox,
             QStringLiteral("select m.mpid, concat(case when coalesce(m.shortname, '') <> '' then '[' || m.shortname || '] ' end, "
                            "m.name) as title from militaryprofession m where m.mpid in (select f_militaryprofession from "
                            "l_cath_milprof where f_cathedras = -1) order by 2"),
             0);
    foreigncitizenEditChange();
}

void TxpGroupUserHSEditForm::LoadData()
{
    DataLoaded = false;
    TxpGroupUserEditForm::LoadData();
    const qint32 gid = FieldInt("gid");
    const qint32 room = FieldInt("independent_work_rid");
    IndependentWorkRoomEdit->setKeyValue(room);
    QVariant v;
    dataModule().GetValueFromSQLDef(
        v, xp::format(QStringLiteral("select concat_ws(' ', short_name, name, short_title, \"ShortName\") from vw_rooms where rid = %d"), {room}),
        QString());
    IndependentWorkRoomEdit->setText(room > 0 ? v.toString() : QString());
    dataModule().GetValueFromSQLDef(
        v, QStringLiteral("SELECT array_to_string(array_country, ',') FROM groupname WHERE gid = ") + QString::number(gid), QString());
    CountryIds = v.toString();
    dataModule().GetValueFromSQLDef(
        v,
        QStringLiteral("SELECT string_agg(c.name, '; ' ORDER BY c.name) FROM groupname g JOIN xp_countries c ON c.idcountry = ANY "
                       "(g.array_country) WHERE g.gid = ") +
            QString::number(gid),
        QString());
    CountryArray->setText(v.toString());
    TField *level = Table->FieldByName(QStringLiteral("ideducationlevel"));
    edtEducationLevel->setEnabled(level->IsNull() && !ReadOnly);
    foreigncitizenEdit->setChecked(FieldInt("foreigngroup") == 1);
    foreigncitizenEditChange();
    ShowCurriculumName();
    if (FieldInt("cid") > 0)
        LoadCourseThematicPlans(FieldInt("owner_gid"), FieldInt("cid"));
    FillList(MilitaryProf_cxDBLookupComboBox,
             xp::format(QStringLiteral("select m.mpid, concat(case when coalesce(m.shortname, '') <> '' then '[' || m.shortname || "
                                       "'] ' end, m.name) as title from militaryprofession m where m.mpid in (select "
                                       "f_militaryprofession from l_cath_milprof where f_cathedras = %d) or m.mpid = %d order by 2"),
                        {FieldInt("idcathedra"), FieldInt("f_militaryprofession")}),
             FieldInt("f_militaryprofession"));
    MilitaryProf_cxDBLookupComboBoxPropertiesEditValueChanged();
    eDPOPlanNumber->setText(FieldInt("dpo_plan_number") != 0 || !Table->FieldByName(QStringLiteral("dpo_plan_number"))->IsNull()
                                ? Table->FieldByName(QStringLiteral("dpo_plan_number"))->AsString()
                                : QString());
    eDPOGroupCode->setText(Table->FieldByName(QStringLiteral("dpo_group_code"))->AsString());
    TField *begin = Table->FieldByName(QStringLiteral("dpo_begin")), *end = Table->FieldByName(QStringLiteral("dpo_end"));
    if (!begin->IsNull())
        cxDPOBegin->setDate(begin->AsDateTime().date());
    if (!end->IsNull())
        cxDPOEnd->setDate(end->AsDateTime().date());
    if (ParamText == QStringLiteral("3") && !IsGroupLeaderInMembers()) {
        dataModule().GetValueFromSQLDef(
            v, xp::format(QStringLiteral("SELECT xp_f_get_mid_fio(%d, 0)"), {FieldInt("dpo_group_leader")}), QString());
        ShowInformation(QStringLiteral("В соcтаве группы не найден найден ") + v.toString() +
                        QStringLiteral(", который выбран старшим группы. "));
    }
    ReportPeriodOverlaps();
}

void TxpGroupUserHSEditForm::ApplyGroupKind(qint32 Cid, qint32 OwnerGid, qint32 IsElective)
{
    TxpGroupUserEditForm::ApplyGroupKind(Cid, OwnerGid, IsElective);
    CuratorEdit->setVisible(false);
    CuratorLabel->setVisible(false);
    if (Cid >= 0) {
        resize(width(), 370);
        for (const char *c : {"Структурное подразделение", "Факультет", "Кафедра", "Тип группы", "Страны", "Воен. специальность",
                              "Сокращение", "Направл. подготовки (спец-сть)", "Аудитория самоподготовки", "Размещение группы",
                              "Семестр набора"})
            m_labels.value(QString::fromUtf8(c))->setVisible(false);
        for (QWidget *w : std::initializer_list<QWidget *>{edtDivision, edtFaculty, edtCathedras, edtEducationLevel, edtYear, YearLabel,
                                                           cxDBTextEdit2, LiterLabel, SyidEdit, SyidLabel, foreigncitizenEdit,
                                                           ElectiveYearsLabel, MilitaryProf_cxDBLookupComboBox,
                                                           MilitaryProfessionShortEdit, DirectEdit, MentorEdit, MentorLabel,
                                                           YearGraduationEdit, YearGraduationLabel, CountryArray, CountryArrayButton,
                                                           IndependentWorkRoomEdit, edtPlacement, edtTerm})
            w->setVisible(false);
        cbThematicPlan->setVisible(true);
        m_labels.value(QStringLiteral("Тематический план"))->setVisible(true);
        ShortNameEdit->setVisible(OwnerGid > 0);
        m_labels.value(QStringLiteral("Короткое название"))->setVisible(OwnerGid > 0);
        if (OwnerGid > 0 && Table->Active())
            ShortNameEdit->setText(Table->FieldByName(QStringLiteral("shortname"))->AsString());
    }
    if (Cid > 0) {
        DateEdit->setVisible(true);
        DateLabel->setVisible(true);
    }
}

void TxpGroupUserHSEditForm::edtFacultyPropertiesChange()
{
    const qint32 faculty = ChosenKey(edtFaculty);
    SetFieldInt("idfaculty", faculty);
    QString sql = QStringLiteral("SELECT idCathedra, Cathedra::varchar(254)  FROM cathedras WHERE state <> 'Закрыта' ORDER BY ");
    if (edtFaculty->currentIndex() >= 0 && faculty > 0)
        sql += QStringLiteral(" CASE  faculty  WHEN  ") + QString::number(faculty) + QStringLiteral(" THEN 0 ELSE 1 END, ");
    sql += QStringLiteral("Cathedra");
    FillList(edtCathedras, sql, FieldInt("idcathedra"));
}

void TxpGroupUserHSEditForm::edtCathedrasPropertiesEditValueChanged()
{
    const qint32 cathedra = ChosenKey(edtCathedras);
    if (!DataLoaded || cathedra <= 0)
        return;
    SetFieldInt("idcathedra", cathedra);
    FillList(MilitaryProf_cxDBLookupComboBox,
             xp::format(QStringLiteral("select m.mpid, concat(case when coalesce(m.shortname, '') <> '' then '[' || m.shortname || "
                                       "'] ' end, m.name) as title from militaryprofession m where m.mpid in (select "
                                       "l.f_militaryprofession from l_cath_milprof l join militaryprofession mp on mp.mpid = "
                                       "l.f_militaryprofession join edu_direction e on e.edu_direct_id = mp.edu_direct_id where "
                                       "l.f_cathedras = %d and l.status = 2 and e.dir_state) or m.mpid = %d order by 2"),
                        {cathedra, FieldInt("f_militaryprofession")}),
             FieldInt("f_militaryprofession"));
    if (!ReadOnly && Table->State() != dsBrowse && FieldInt("idfaculty") == 0 &&
        Table->FieldByName(QStringLiteral("idfaculty"))->IsNull()) {
        QVariant f;
        dataModule().GetValueFromSQLDef(f, xp::format(QStringLiteral("SELECT faculty FROM cathedras WHERE idCathedra=%d"), {cathedra}), 0);
        if (VarToIntDef(f, 0) > 0) {
            Table->FieldByName(QStringLiteral("idfaculty"))->SetAsInteger(VarToIntDef(f, 0));
            edtFaculty->setCurrentIndex(edtFaculty->findData(VarToIntDef(f, 0)));
        }
    }
}

void TxpGroupUserHSEditForm::MilitaryProf_cxDBLookupComboBoxPropertiesEditValueChanged()
{
    const qint32 mp = MilitaryProf_cxDBLookupComboBox->currentIndex() >= 0 ? ChosenKey(MilitaryProf_cxDBLookupComboBox) : 0;
    if (DataLoaded)
        SetFieldInt("f_militaryprofession", mp);
    QVariant v;
    dataModule().GetValueFromSQLDef(v,
                                    QStringLiteral("SELECT  COALESCE(( SELECT  shortname FROM MilitaryProfession WHERE mpid ") +
                                        (mp > 0 ? QStringLiteral("= ") + QString::number(mp) : QStringLiteral("IS NULL")) +
                                        QStringLiteral(" ), '') as F"),
                                    QString());
    MilitaryProfessionShortEdit->setText(v.toString());
    dataModule().GetValueFromSQLDef(
        v,
        xp::format(QStringLiteral("select concat(t.training_index, ' ', t.training_direct) from militaryprofession m join edu_direction e "
                                  "on e.edu_direct_id = m.edu_direct_id join training_directions t on t.training_direct_id = "
                                  "e.training_direct_id where m.mpid = %d limit 1"),
                   {mp}),
        QString());
    DirectEdit->setText(v.toString());
    ShowCurriculumName();
}

void TxpGroupUserHSEditForm::edtEducationLevelPropertiesChange()
{
    const qint32 level = edtEducationLevel->currentIndex() >= 0 ? ChosenKey(edtEducationLevel) : 0;
    if (DataLoaded && edtEducationLevel->isEnabled())
        SetFieldInt("ideducationlevel", level);
    const bool dpo = level == 3;
    cbMembersFilter->setVisible(dpo);
    m_labels.value(QStringLiteral("Тип"))->setVisible(dpo);
    cbMembersFilter->setCurrentIndex(level == 1 || level == 2 ? 1 : level == 4 ? 2 : 0);
    const bool term = dpo && FieldInt("owner_gid") == 0;
    edtTerm->setVisible(term);
    m_labels.value(QStringLiteral("Семестр набора"))->setVisible(term);
}

void TxpGroupUserHSEditForm::edtStudyYearcxLookupComboBoxPropertiesChange()
{
    LoadIntakeTerms();
}

void TxpGroupUserHSEditForm::LoadIntakeTerms()
{
    edtTerm->clear();
    const qint32 syid = IntakeYear();
    if (syid <= 0)
        return;
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("select trm.trmid, trm.title from terms trm join school_year y on y.xp_key = trm.year join studyyears s on "
                       "s.school_year = y.xp_key where s.syid = %d ORDER BY TO_DATE(trm.term_begin, 'DD.MM.YYYY') "),
        {syid}));
    for (; q && !q->Eof(); q->Next())
        AddComboItem(edtTerm, q->Fields()[0]->AsInteger(), q->Fields()[1]->AsString());
    edtTerm->setCurrentIndex(-1);
}

void TxpGroupUserHSEditForm::ShowCurriculumName()
{
    if (FieldInt("cid") >= 1) {
        QVariant v;
        dataModule().GetValueFromSQLDef(
            v,
            xp::format(QStringLiteral("select clm.cname from groupname gn join groupname og on og.gid = gn.owner_gid join "
                                      "studyyears2curriculum s2c on s2c.syid = og.syid join curriculum clm on clm.idcurriculum = "
                                      "s2c.idcurriculum join qualif_demands qd on qd.q_demand_id = clm.q_demand_id and qd.mpid = "
                                      "og.f_militaryprofession where gn.gid = %d limit 1"),
                       {FieldInt("gid")}),
            QString());
        Curriculum_cxTextEdit->setText(v.toString());
        return;
    }
    const qint32 syid = IntakeYear();
    const qint32 mp = ChosenKey(MilitaryProf_cxDBLookupComboBox);
    if (syid <= 0 || mp <= 0)
        return;
    QVariant v;
    dataModule().GetValueFromSQLDef(
        v,
        xp::format(QStringLiteral("select clm.cname from studyyears2curriculum s2c join curriculum clm on clm.idcurriculum = "
                                  "s2c.idcurriculum join qualif_demands qd on qd.q_demand_id = clm.q_demand_id where s2c.syid = %d "
                                  "and qd.mpid = %d order by clm.idcurriculum limit 1"),
                   {syid, mp}),
        QString());
    Curriculum_cxTextEdit->setText(v.toString());
}

void TxpGroupUserHSEditForm::ShowOwnerCurriculumName()
{
    QVariant v;
    dataModule().GetValueFromSQLDef(
        v,
        xp::format(QStringLiteral("select clm.cname from groupname gn join studyyears2curriculum s2c on s2c.syid = gn.syid join "
                                  "curriculum clm on clm.idcurriculum = s2c.idcurriculum join qualif_demands qd on qd.q_demand_id = "
                                  "clm.q_demand_id and qd.mpid = gn.f_militaryprofession where gn.gid = %d limit 1"),
                   {FieldInt("owner_gid")}),
        QString());
    Curriculum_cxTextEdit->setText(v.toString());
}

void TxpGroupUserHSEditForm::LoadCourseThematicPlans(qint32 OwnerGid, qint32 Cid)
{
    cbThematicPlan->clear();
    dataModule().FillComboFromSQL(
        cbThematicPlan,
        xp::format(QStringLiteral("select ctp.id, ctp.\"name\" from course_tema_plan ctp where exists (select 1 from curriculum_course "
                                  "cc join curriculum_detail cd on cd.id_curr_detail = any(cc.id_curr_details || cc.id_curr_detail) "
                                  "join groupname gn on gn.gid = %0:d join studyyears2curriculum s2c on s2c.syid = gn.syid and "
                                  "s2c.idcurriculum = cd.idcurriculum join qualif_demands qd on qd.mpid = gn.f_militaryprofession "
                                  "join curriculum clm on clm.idcurriculum = cd.idcurriculum and clm.q_demand_id = qd.q_demand_id "
                                  "where cd.cid = %1:d and cc.id_curriculum_course = ctp.id_curriculum_course) order by ctp.\"name\""),
                   {OwnerGid, Cid}),
        false, false);
    AddComboItem(cbThematicPlan, -1, QStringLiteral("Нет"));
    const qint32 plan = FieldInt("course_tema_plan");
    cbThematicPlan->setCurrentIndex(cbThematicPlan->findData(plan > 0 ? plan : -1));
}

void TxpGroupUserHSEditForm::foreigncitizenEditChange()
{
    CountryArray->setEnabled(foreigncitizenEdit->isChecked());
    CountryArrayButton->setEnabled(foreigncitizenEdit->isChecked() && !ReadOnly);
    if (DataLoaded && Table->Active() && !ReadOnly) {
        if (Table->State() == dsBrowse)
            Table->Edit();
        Table->FieldByName(QStringLiteral("foreigngroup"))->SetAsInteger(foreigncitizenEdit->isChecked() ? 1 : 0);
    }
}

void TxpGroupUserHSEditForm::CountryArrayButtonClick()
{
    QString chosen = CountryIds;
    if (!SelectValues(QStringLiteral("SELECT idcountry, name::varchar(254) AS \"Страна\" FROM xp_countries ORDER BY name"),
                      QStringLiteral("xp_countries"), QStringLiteral("idcountry"), this, QVariant(), chosen, QString(),
                      QStringLiteral("Страны"), false, true, 0, GetAccessGroup(), QString(), QString(), false, true))
        return;
    QStringList keys;
    for (const QString &k : chosen.split(u',', Qt::SkipEmptyParts))
        if (k.trimmed().toInt() > 0)
            keys << QString::number(k.trimmed().toInt());
    CountryIds = keys.join(u',');
    QVariant v;
    if (!CountryIds.isEmpty())
        dataModule().GetValueFromSQLDef(v, QStringLiteral("SELECT string_agg(name, '; ' ORDER BY name) FROM xp_countries WHERE idcountry IN (") +
                                               CountryIds + QStringLiteral(")"),
                                        QString());
    CountryArray->setText(v.toString());
    if (DataLoaded)
        MarkChanged();
}

bool TxpGroupUserHSEditForm::AcceptsNumber(const QString &Candidate, qint32 Max)
{
    bool ok = false;
    const int n = Candidate.toInt(&ok);
    return ok && n >= 1 && n <= Max && !Candidate.startsWith(u'+') && !Candidate.startsWith(u'-');
}

bool TxpGroupUserHSEditForm::NumberExit(QLineEdit *Edit, qint32 Max, const QString &Message)
{
    const QString t = hsNumberText(Edit);
    if (t.isEmpty() || AcceptsNumber(t, Max))
        return true;
    ShowWarning(Message);
    Edit->setFocus();
    return false;
}

bool TxpGroupUserHSEditForm::eDPOPlanNumberExit()
{
    return NumberExit(eDPOPlanNumber, 9999, QStringLiteral("Должно быть число от 1 до 9999"));
}

bool TxpGroupUserHSEditForm::eDPOGroupCodeExit()
{
    return NumberExit(eDPOGroupCode, 99999, QStringLiteral("Должно быть число от 1 до 99999"));
}

bool TxpGroupUserHSEditForm::cxDPOBeginAcceptDate(const QDate &Date)
{
    if (!hsDateEmpty(cxDPOEnd) && cxDPOEnd->Date().isValid() && cxDPOEnd->Date() < Date) {
        ShowWarning(QStringLiteral("Дата окончания обучения должна быть больше даты начала обучения"));
        return false;
    }
    cxDPOBegin->setDate(Date);
    return true;
}

bool TxpGroupUserHSEditForm::cxDPOEndAcceptDate(const QDate &Date)
{
    if (!hsDateEmpty(cxDPOBegin) && cxDPOBegin->Date().isValid() && cxDPOBegin->Date() > Date) {
        ShowWarning(QStringLiteral("Дата окончания обучения должна быть больше даты начала обучения"));
        return false;
    }
    cxDPOEnd->setDate(Date);
    return true;
}

bool TxpGroupUserHSEditForm::IsGroupLeaderInMembers() const
{
    if (ParamText != QStringLiteral("3") || FieldInt("cid") != -1)
        return true;
    qint32 leader = 0;
    if (cxDPOGroupLeader->count() > 0) {
        if (cxDPOGroupLeader->currentIndex() <= 0)
            return true;
        leader = ChosenKey(cxDPOGroupLeader);
    } else {
        leader = FieldInt("dpo_group_leader");
        if (leader <= 0)
            return true;
    }
    if (leader < 1)
        return false;
    for (int i = 0; i < Grid->Root()->GetCount(); ++i)
        if (VarToIntDef(Grid->Root()->getItem(i)->getValue(IDColumn->ItemIndex()), 0) == leader)
            return true;
    return false;
}

bool TxpGroupUserHSEditForm::ValidateData()
{
    if (!TxpGroupUserEditForm::ValidateData())
        return false;
    auto refuse = [this](const QString &Text, QWidget *Control, bool Information = false) {
        PageControl->setCurrentWidget(tsMain);
        if (Information)
            ShowInformation(Text);
        else
            ShowWarning(Text);
        Control->setFocus();
        return false;
    };
    if (!edtEducationLevel->isHidden() && edtEducationLevel->isEnabled() && edtEducationLevel->currentIndex() < 0)
        return refuse(QStringLiteral("Укажите тип группы."), edtEducationLevel);
    const qint32 syid = IntakeYear(), mp = ChosenKey(MilitaryProf_cxDBLookupComboBox);
    if (syid > 0 && mp > 0) {
        QVariant any, linked;
        dataModule().GetValueFromSQL(any, xp::format(QStringLiteral("select count(*) from qualif_demands qd join curriculum c on "
                                                                    "c.q_demand_id = qd.q_demand_id where qd.mpid = %d"),
                                                     {mp}));
        dataModule().GetValueFromSQL(
            linked, xp::format(QStringLiteral("select count(*) from studyyears2curriculum s join curriculum c on c.idcurriculum = "
                                              "s.idcurriculum join qualif_demands qd on qd.q_demand_id = c.q_demand_id where s.syid = "
                                              "%d and qd.mpid = %d"),
                               {syid, mp}));
        if (VarToIntDef(any, 0) > 0 && VarToIntDef(linked, 0) == 0)
            return refuse(QStringLiteral("Для учебного плана, соответствующего указанной\r\nвоенной специальности, текущий год набора "
                                         "не выбран."),
                          !SyidEdit->isHidden() && SyidEdit->isEnabled() ? static_cast<QWidget *>(SyidEdit)
                                                                          : MilitaryProf_cxDBLookupComboBox);
    }
    if (FieldInt("owner_gid") == 0 && FieldInt("cid") == -1 && !edtTerm->isHidden() && edtTerm->currentIndex() < 0)
        return refuse(QStringLiteral("Выберите семестр набора"), edtTerm, true);
    if (ParamText == QStringLiteral("3")) {
        auto number = [&](QLineEdit *Edit, qint32 Max, const QString &Range, const QString &Bad) {
            const QString t = hsNumberText(Edit);
            if (t.isEmpty())
                return true;
            bool ok = false;
            const int n = t.toInt(&ok);
            if (!ok)
                return refuse(Bad, Edit, true);
            if (n < 1 || n > Max)
                return refuse(Range, Edit, true);
            return true;
        };
        if (!number(eDPOPlanNumber, 9999,
                    QStringLiteral("Значение поля \"№ в план-календаре учебного процесса\" должно быть от 1 до 9999"),
                    QStringLiteral("Некорректное значение поля \"№ в план-календаре учебного процесса\"")))
            return false;
        if (!number(eDPOGroupCode, 99999, QStringLiteral("Значение поля \"Код группы\" должно быть от 1 до 99999"),
                    QStringLiteral("Некорректное значение поля \"Код группы\"")))
            return false;
        if (cxDPOGroupLeader->currentIndex() > 0 && FieldInt("yeargraduation") == 0 && !IsGroupLeaderInMembers() &&
            !ConfirmYesNo(QStringLiteral("Выбранный старший группы не найден в составе группы. Продолжить?"))) {
            PageControl->setCurrentWidget(tsMain);
            cxDPOGroupLeader->setFocus();
            return false;
        }
        const bool noBegin = hsDateEmpty(cxDPOBegin), noEnd = hsDateEmpty(cxDPOEnd);
        if (!noBegin && !cxDPOBegin->Date().isValid())
            return refuse(QStringLiteral("Некорректная дата начала обучения"), cxDPOBegin);
        if (noBegin && !noEnd)
            return refuse(QStringLiteral("Укажите дату начала обучения"), cxDPOEnd);
        if (!noEnd && !cxDPOEnd->Date().isValid())
            return refuse(QStringLiteral("Некорректная дата окончания обучения"), cxDPOEnd);
        if (!noBegin && !noEnd && cxDPOEnd->Date() < cxDPOBegin->Date())
            return refuse(QStringLiteral("Дата окончания обучения должна быть больше даты начала обучения"), cxDPOBegin);
    }
    return true;
}

void TxpGroupUserHSEditForm::SaveButtonClick()
{
    Accepted = true;
    if (ReportPeriodOverlaps()) {
        Accepted = false;
        PageControl->setTabVisible(PageControl->indexOf(tsHistory), true);
        PageControl->setCurrentWidget(tsHistory);
        HistoryGrid->setFocus();
        return;
    }
    TxpGroupUserEditForm::SaveButtonClick();
}

void TxpGroupUserHSEditForm::SaveData()
{
    if (Table->State() == dsBrowse)
        Table->Edit();
    auto setOrNull = [this](const char *Name, qint32 Value, bool Null) {
        TField *f = Table->FieldByName(QString::fromLatin1(Name));
        if (Null)
            f->Clear();
        else
            f->SetAsInteger(Value);
    };
    const qint32 room = IndependentWorkRoomEdit->KeyValue();
    setOrNull("independent_work_rid", room, room <= 0);
    const QString countries = foreigncitizenEdit->isChecked() ? QStringLiteral("{") + CountryIds + QStringLiteral("}")
                                                              : QStringLiteral("{}");
    Table->FieldByName(QStringLiteral("foreigngroup"))->SetAsInteger(foreigncitizenEdit->isChecked() ? 1 : 0);
    const qint32 term = edtTerm->currentIndex() >= 0 ? ChosenKey(edtTerm) : 0;
    setOrNull("trmid", term, edtTerm->isHidden());
    const qint32 plan = cbThematicPlan->currentIndex() >= 0 ? ChosenKey(cbThematicPlan) : -1;
    setOrNull("course_tema_plan", plan, !(FieldInt("cid") >= 1 && plan >= 1));
    const qint32 leader = cxDPOGroupLeader->currentIndex() >= 0 ? ChosenKey(cxDPOGroupLeader) : 0;
    setOrNull("dpo_group_leader", leader, leader < 1);
    const QString planNumber = hsNumberText(eDPOPlanNumber), code = hsNumberText(eDPOGroupCode);
    setOrNull("dpo_plan_number", planNumber.toInt(), planNumber.isEmpty());
    setOrNull("dpo_group_code", code.toInt(), code.isEmpty());
    // the study dates the card shows (bound to the record)
    for (auto [edit, name] : {std::pair{cxDPOBegin, "dpo_begin"}, std::pair{cxDPOEnd, "dpo_end"}})
        if (!hsDateEmpty(edit) && edit->Date().isValid())
            Table->FieldByName(QString::fromLatin1(name))->SetAsDateTime(QDateTime(edit->Date(), QTime(0, 0)));
    if (!ShortNameEdit->isHidden())
        Table->FieldByName(QStringLiteral("shortname"))->SetAsString(ShortNameEdit->text());
    if (edtEducationLevel->currentIndex() >= 0 && edtEducationLevel->isEnabled())
        Table->FieldByName(QStringLiteral("ideducationlevel"))->SetAsInteger(ChosenKey(edtEducationLevel));
    Accepted = true;
    // The group's save and its countries and emptied dates: all or nothing;
    // a failure leaves the history to be written again.
    const int historyTag = HistoryTag;
    try {
        xp::record_form::SaveInOneTransaction(*this, [&] {
            TxpGroupUserEditForm::SaveData();
            const qint32 gid = VarToIntDef(ID, 0);
            QString batch = QStringLiteral("update groupname set array_country=") + SqlStringLiteral(countries) +
                            QStringLiteral(" where  gid=") + QString::number(gid) + QStringLiteral(";");
            if (!foreigncitizenEdit->isChecked())
                batch += QStringLiteral("\r\n")
                         + xp::format(QStringLiteral("UPDATE groupname SET country = NULL WHERE gid = %0:d; "), {gid});
            if (hsDateEmpty(cxDPOBegin))
                batch += QStringLiteral("\r\n")
                         + xp::format(QStringLiteral("UPDATE groupname SET dpo_begin = NULL WHERE gid = %0:d; "), {gid});
            if (hsDateEmpty(cxDPOEnd))
                batch += QStringLiteral("\r\n")
                         + xp::format(QStringLiteral("UPDATE groupname SET dpo_end = NULL WHERE gid = %0:d; "), {gid});
            dataModule().ExecuteSQL(batch);
        });
    } catch (...) {
        Accepted = false;
        HistoryTag = historyTag;
        throw;
    }
}

void TxpGroupUserHSEditForm::cbMembersFilterPropertiesChange()
{
    LoadMembers();
}

void TxpGroupUserHSEditForm::LoadMembers()
{
    if (!cbMembersFilter || !xpDataModule()) {
        TxpGroupUserEditForm::LoadMembers();
        return;
    }
    const int filter = cbMembersFilter->currentIndex();
    const QString join = filter == 1   ? QStringLiteral("inner join students s on s.mid = p.mid ")
                         : filter == 2 ? QStringLiteral("inner join teachers t on t.mid = p.mid ")
                                       : QString();
    const qint32 gid = FieldInt("gid"), cid = FieldInt("cid");
    const qint32 keep = cxDPOGroupLeader->currentIndex() > 0 ? ChosenKey(cxDPOGroupLeader) : FieldInt("dpo_group_leader");
    Grid->BeginUpdate();
    Grid->Clear();
    cxDPOGroupLeader->clear();
    AddComboItem(cxDPOGroupLeader, 0, QStringLiteral("Не указан"));
    if (gid > 0) {
        std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
            QStringLiteral("select distinct p.mid, concat(p.lastname, ' ', p.firstname, ' ', p.patronymic) as student, gn.name as class,\r\n"
                           "(select max(t2.xp_date) from groupuser_transfer t2 where t2.mid = p.mid and t2.cid = %1:d and t2.group_to = %0:d) as year,\r\n"
                           "coalesce((select s2.name from groupuser_transfer t2 join xp_status s2 on s2.xp_key = t2.xp_status where t2.mid = p.mid\r\n"
                           "  and t2.cid = %1:d order by t2.xp_date desc, t2.xp_key desc limit 1), 'Зачисление в подгруппу') as result,\r\n"
                           "xp_fget_student_groupname(p.mid) as \"RealClass\"\r\n"
                           "from people p %2:s\r\n"
                           "left join groupuser gu on gu.mid = p.mid and gu.cid = %1:d\r\n"
                           "left join groupname gn on gu.gid = gn.gid\r\n"
                           "where gn.gid = %0:d\r\n"
                           "order by student, 1"),
            {gid, cid, join}));
        for (; q && !q->Eof(); q->Next()) {
            TcxTreeListNode *n = Grid->Add();
            n->setValue(IDColumn->ItemIndex(), xp::fieldInt(*q, "mid"));
            n->setValue(StudentColumn->ItemIndex(), xp::fieldText(*q, "student"));
            n->setValue(YearColumn->ItemIndex(), q->FieldByName(QStringLiteral("year"))->AsVariant());
            n->setValue(ResultColumn->ItemIndex(), xp::fieldText(*q, "result"));
            n->setValue(ClassColumn->ItemIndex(), xp::fieldText(*q, "RealClass"));
            n->setValue(CheckBoxColumn->ItemIndex(), false);
            AddComboItem(cxDPOGroupLeader, xp::fieldInt(*q, "mid"), xp::fieldText(*q, "student"));
        }
    }
    Grid->EndUpdate();
    Grid->FullExpand();
    Grid->ApplyBestFit();
    if (keep > 0 && cxDPOGroupLeader->findData(keep) < 0) {
        QVariant v;
        dataModule().GetValueFromSQLDef(v, xp::format(QStringLiteral("SELECT xp_f_get_mid_fio(%d, 0)"), {keep}), QString());
        AddComboItem(cxDPOGroupLeader, keep, v.toString());
    }
    cxDPOGroupLeader->setCurrentIndex(cxDPOGroupLeader->findData(keep > 0 ? keep : 0));
    UpdateCheckAllButton();
}

bool TxpGroupUserHSEditForm::PeriodsOverlap(const QDate &B1, const QDate &E1, const QDate &B2, const QDate &E2)
{
    return B1.isValid() && B2.isValid() && E1.isValid() && E2.isValid() && B1 <= E2 && B2 <= E1;
}

void TxpGroupUserHSEditForm::UpdatePeriodStates()
{
    QList<THistoryData *> rows;
    for (int i = 0; i < HistoryRowCount(); ++i)
        if (auto *d = static_cast<THistoryData *>(HistoryRowNode(i)->Data()))
            rows << d;
    for (THistoryData *d : rows)
        d->State1 = d->State2 = 0;
    for (int k = 0; k < rows.size(); ++k) {
        THistoryData *a = rows[k];
        if (PeriodsOverlap(a->Start1, a->Finish1, a->Start2, a->Finish2))
            a->State1 = a->State2 = 2;
        for (int l = k + 1; l < rows.size(); ++l) {
            THistoryData *b = rows[l];
            if (PeriodsOverlap(a->Start1, a->Finish1, b->Start1, b->Finish1))
                a->State1 = b->State1 = 2;
            if (PeriodsOverlap(a->Start1, a->Finish1, b->Start2, b->Finish2))
                a->State1 = b->State2 = 2;
            if (PeriodsOverlap(a->Start2, a->Finish2, b->Start1, b->Finish1))
                a->State2 = b->State1 = 2;
            if (PeriodsOverlap(a->Start2, a->Finish2, b->Start2, b->Finish2))
                a->State2 = b->State2 = 2;
        }
    }
    for (THistoryData *d : rows) {
        if (d->State1 != 2)
            d->State1 = 1;
        if (d->State2 != 2)
            d->State2 = 1;
    }
    HistoryGrid->update();
}

bool TxpGroupUserHSEditForm::ReportPeriodOverlaps()
{
    QList<THistoryData *> rows;
    for (int i = 0; i < HistoryRowCount(); ++i)
        rows << static_cast<THistoryData *>(HistoryRowNode(i)->Data());
    const QString f = QStringLiteral("dd.MM.yyyy");
    auto period = [&f](const QDate &B, const QDate &E) { return B.toString(f) + QStringLiteral("-") + E.toString(f); };
    QString text;
    auto block = [&](bool FirstA, int RowA, const QDate &BA, const QDate &EA, bool FirstB, int RowB, const QDate &BB, const QDate &EB) {
        text += (FirstA ? QStringLiteral("  • I семестр (строка ") : QStringLiteral("  • II семестр (строка ")) + QString::number(RowA) +
                QStringLiteral("): ") + period(BA, EA) + QStringLiteral("\n") +
                (FirstB ? QStringLiteral("    пересекается с I семестром (строка ") : QStringLiteral("    пересекается с II семестром (строка ")) +
                QString::number(RowB) + QStringLiteral("): ") + period(BB, EB) + QStringLiteral("\n\n");
    };
    for (int k = 0; k < rows.size(); ++k) {
        const THistoryData *a = rows[k];
        if (a && PeriodsOverlap(a->Start1, a->Finish1, a->Start2, a->Finish2))
            block(true, k + 1, a->Start1, a->Finish1, false, k + 1, a->Start2, a->Finish2);
    }
    for (int k = 0; k < rows.size(); ++k)
        for (int l = k + 1; l < rows.size(); ++l) {
            const THistoryData *a = rows[k], *b = rows[l];
            if (!a || !b)
                continue;
            if (PeriodsOverlap(a->Start1, a->Finish1, b->Start1, b->Finish1))
                block(true, k + 1, a->Start1, a->Finish1, true, l + 1, b->Start1, b->Finish1);
            if (PeriodsOverlap(a->Start1, a->Finish1, b->Start2, b->Finish2))
                block(true, k + 1, a->Start1, a->Finish1, false, l + 1, b->Start2, b->Finish2);
            if (PeriodsOverlap(a->Start2, a->Finish2, b->Start1, b->Finish1))
                block(false, k + 1, a->Start2, a->Finish2, true, l + 1, b->Start1, b->Finish1);
            if (PeriodsOverlap(a->Start2, a->Finish2, b->Start2, b->Finish2))
                block(false, k + 1, a->Start2, a->Finish2, false, l + 1, b->Start2, b->Finish2);
        }
    UpdatePeriodStates();
    if (text.isEmpty())
        return false;
    PageControl->setTabVisible(PageControl->indexOf(tsHistory), true);
    PageControl->setCurrentWidget(tsHistory);
    HistoryGrid->setFocus();
    ShowWarning(QStringLiteral("Обнаружены пересечения учебных периодов:\n\n") + text + QStringLiteral("Исправьте даты перед сохранением."));
    FocusFirstPeriodOverlap();
    return true;
}

void TxpGroupUserHSEditForm::FocusFirstPeriodOverlap()
{
    for (int i = 0; i < HistoryRowCount(); ++i) {
        const auto *d = static_cast<const THistoryData *>(HistoryRowNode(i)->Data());
        if (!d || (d->State1 != 2 && d->State2 != 2))
            continue;
        TcxTreeListColumn *c = d->State1 == 2 ? hTermnameColumn : hTerm2nameColumn;
        HistoryGrid->FocusCell(c->GridCol(), HistoryRowNode(i)->Row());
        return;
    }
}

QString TxpGroupUserHSEditForm::GetHistoryPeriodSignature() const
{
    QString s;
    for (int i = 0; i < HistoryRowCount(); ++i)
        s += HistoryRowNode(i)->getValue(hsTerm1Name).toString() + QStringLiteral("|") +
             HistoryRowNode(i)->getValue(hsTerm2Name).toString() + QStringLiteral(";");
    return s;
}

void TxpGroupUserHSEditForm::SyncHistoryPeriods()
{
    const QString now = GetHistoryPeriodSignature();
    if (now == HistoryPeriodSignature)
        return;
    // stored first: a bad date is reported once, until the text changes
    HistoryPeriodSignature = now;
    for (int i = 0; i < HistoryRowCount(); ++i) {
        auto *d = static_cast<THistoryData *>(HistoryRowNode(i)->Data());
        if (!d)
            continue;
        QDate b, e;
        if (hsSplitPeriod(HistoryRowNode(i)->getValue(hsTerm1Name).toString(), b, e)) {
            d->Start1 = b;
            d->Finish1 = e;
        }
        if (hsSplitPeriod(HistoryRowNode(i)->getValue(hsTerm2Name).toString(), b, e)) {
            d->Start2 = b;
            d->Finish2 = e;
        }
    }
    ReportPeriodOverlaps();
    HistoryTag = 1;
    HistoryGrid->update();
}

void TxpGroupUserHSEditForm::StatusEditPropertiesChange()
{
    TxpGroupUserEditForm::StatusEditPropertiesChange();
    QLabel *label = m_labels.value(QStringLiteral("Причина"));
    const bool shown = ChosenKey(StatusEdit) != 0 && StatusType == QStringLiteral("Отчисление") && FieldInt("cid") == -1 &&
                       FieldInt("owner_gid") == 0;
    const qint32 key = ChosenKey(StatusEdit);
    label->setText(key == 5 || key == 8 ? QStringLiteral("Причина") : QStringLiteral("Причина отчисления"));
    label->setVisible(shown);
    StatusDismiss->setVisible(shown);
}

QString TxpGroupUserHSEditForm::CandidatesSQL(const QDate &Date) const
{
    const qint32 level = edtEducationLevel->currentIndex() >= 0 ? ChosenKey(edtEducationLevel) : FieldInt("ideducationlevel");
    const QString admitted = QStringLiteral(
        "(p.mid in (select mid from students) and (select s.\"Type\" from groupuser_transfer t join xp_status s on s.xp_key = "
        "t.xp_status where t.mid = p.mid order by t.xp_date desc, t.xp_key desc limit 1) = 'Поступление')");
    QString cond = QStringLiteral("where p.LastName > ''");
    if (level == 1 || level == 2)
        cond += QStringLiteral(" and ") + admitted;
    else if (level == 3)
        cond += QStringLiteral(" and (") + admitted +
                QStringLiteral(" or (p.mid in (select mid from teachers) and pf.workstatus in ('1', '4')))");
    else if (level == 4)
        cond += QStringLiteral(" and p.mid in (select mid from teachers)");
    QStringList countries;
    for (const QString &k : CountryIds.split(u',', Qt::SkipEmptyParts))
        if (k.trimmed().toInt() > 0)
            countries << QString::number(k.trimmed().toInt());
    if (foreigncitizenEdit->isChecked())
        cond += QStringLiteral(" and coalesce(pf.foreigncitizen, 0) <> 0") +
                (countries.isEmpty() ? QString() : QStringLiteral(" and pf.residingcountry in (") + countries.join(u',') + QStringLiteral(")"));
    else
        cond += QStringLiteral(" and coalesce(pf.foreigncitizen, 0) = 0");
    if (FieldInt("iselective") == 0) {
        const qint32 owner = FieldInt("owner_gid");
        if (owner != 0)
            cond += xp::format(QStringLiteral(" and p.mid in (select mid from groupuser where gid = %0:d) and p.mid not in (select "
                                              "gu.mid from groupuser gu join groupname g on g.gid = gu.gid where g.owner_gid = %0:d and "
                                              "gu.cid = %1:d)"),
                               {owner, FieldInt("cid")});
        else
            cond += xp::format(QStringLiteral(" and p.mid not in (select mid from groupuser where cid = -1) and p.mid not in (select "
                                              "mid from groupuser_transfer where cid = -1 and xp_date > %s)"),
                               {SqlDateLiteral(Date)});
    }
    return xp::format(QStringLiteral("select p.mid, xp_f_get_mid_fio(p.mid, 0) as \"ФИО\", p.Login as \"Логин\",\r\n"
                                     "case when xp_fmid_is_teacher(p.mid) = 0 then %0:s else %1:s end as \"Тип\",\r\n"
                                     "c.name as \"Категория\"\r\n"
                                     "from people p join xp_personal_file pf on pf.mid = p.mid\r\n"
                                     "left join prep_struc_category c on c.cid = pf.category\r\n"),
                      {SqlStringLiteral(ApplyVocabulary(QStringLiteral("Переменный состав"))),
                       SqlStringLiteral(ApplyVocabulary(QStringLiteral("Постоянный состав")))}) +
           cond + QStringLiteral("\r\norder by 2, 1");
}

void TxpGroupUserHSEditForm::TransferButtonClick()
{
    if (!PrikazEdit->isHidden() && PrikazEdit->KeyValue() <= 0) {
        ShowWarning(QStringLiteral("Выберите приказ."));
        PrikazEdit->setFocus();
        return;
    }
    if (!cbSchoolYear->isHidden() && ChosenKey(cbSchoolYear) == 0) {
        ShowInformation(QStringLiteral("Укажите учебный год"));
        PageControl->setCurrentWidget(tsMembers);
        cbSchoolYear->setFocus();
        return;
    }
    if (StatusEdit->currentText() != QStringLiteral("Включен в состав группы")) {
        // only a chosen item is a reason; a typed text is none
        const int i = StatusDismiss->currentIndex();
        DismissalReason = i >= 0 && StatusDismiss->currentText() == StatusDismiss->itemText(i) ? StatusDismiss->itemText(i) : QString();
        TxpGroupUserEditForm::TransferButtonClick();
        if (!IsGroupLeaderInMembers())
            MarkChanged();
        return;
    }
    const QDate date = ActionDate();
    if (!date.isValid()) {
        ShowWarning(QStringLiteral("Укажите дату."));
        DateEdit->setFocus();
        return;
    }
    const qint32 gid = FieldInt("gid"), year = ChosenKey(cbSchoolYear);
    QVariant text;
    dataModule().GetValueFromSQLDef(text, TxpGroupMembers::GroupTextSQL(gid, year), QString());
    QString chosen;
    if (!SelectValues(CandidatesSQL(date), QStringLiteral("people"), QStringLiteral("mid"), this, QVariant(), chosen, QString(),
                      ApplyVocabulary(QStringLiteral("Обучающиеся")), false, true, 0, GetAccessGroup(), QString(), QString(), false,
                      false))
        return;
    TMovementRows rows;
    for (const QString &k : chosen.split(u',', Qt::SkipEmptyParts))
        if (k.trimmed().toInt() > 0)
            rows.Mids << k.trimmed().toInt();
    if (rows.Mids.isEmpty())
        return;
    QVariant names;
    dataModule().GetValueFromSQLDef(names, QStringLiteral("SELECT get_peoples_name(ARRAY[") + TxpGroupMembers::KeyList(rows.Mids) +
                                               QStringLiteral("], E'\\n')"),
                                    QString());
    if (names.toString().isEmpty())
        return;
    if (!ConfirmYesNo(QStringLiteral("Включить этих ") + ApplyVocabulary(QStringLiteral("обучающихся")) +
                      QStringLiteral(" в состав группы?\r\n\r\n") + names.toString()))
        return;
    rows.GroupTo = gid;
    rows.GroupToText = SqlStringLiteral(text.toString());
    rows.Date = date;
    rows.Status = ChosenKey(StatusEdit);
    rows.Prikaz = PrikazEdit->Text();
    rows.OrderId = PrikazEdit->KeyValue();
    rows.Cid = FieldInt("cid");
    const TxpUserInfo *user = xpApp().GetUserInfo();
    rows.Who = user ? user->Mid : 0;
    rows.TransferYear = year;
    dataModule().ExecuteSQL(TxpGroupMembers::InsertSQL(rows));
    LoadMembers();
    if (!IsGroupLeaderInMembers())
        MarkChanged();
}

bool TxpGroupUserHSEditForm::eventFilter(QObject *Watched, QEvent *Event)
{
    auto *edit = qobject_cast<QLineEdit *>(Watched);
    if (edit && (edit == eDPOPlanNumber || edit == eDPOGroupCode)) {
        const qint32 max = edit == eDPOPlanNumber ? 9999 : 99999;
        if (Event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(Event);
            if (key->key() == Qt::Key_Backspace || key->text().isEmpty() || key->modifiers() & Qt::ControlModifier ||
                key->key() == Qt::Key_Tab || key->key() == Qt::Key_Left || key->key() == Qt::Key_Right)
                return false;
            // the selection replaced by the digit must stay 1..max
            QString candidate = edit->text();
            const int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
            candidate.replace(start, edit->hasSelectedText() ? edit->selectedText().size() : 0, key->text());
            const bool digit = key->text().size() == 1 && key->text().at(0).isDigit();
            return !(digit && AcceptsNumber(candidate, max));
        }
        if (Event->type() == QEvent::FocusOut)
            edit == eDPOPlanNumber ? eDPOPlanNumberExit() : eDPOGroupCodeExit();
    }
    return TxpGroupUserEditForm::eventFilter(Watched, Event);
}

void TxpGroupUserHSEditForm::GridDblClick()
{
    TcxTreeListNode *n = Grid->GetFocusedNode();
    if (!n)
        return;
    const qint32 mid = VarToIntDef(n->getValue(IDColumn->ItemIndex()), 0);
    QVariant found;
    dataModule().GetValueFromSQLDef(found, QStringLiteral("select mid from students where mid = ") + QString::number(mid), 0);
    // staff rows do not open
    if (VarToIntDef(found, 0) == mid && mid > 0)
        TxpGroupUserEditForm::GridDblClick();
}

void TxpGroupUserHSEditForm::btDelHistoryClick()
{
    TxpGroupUserEditForm::btDelHistoryClick();
    HistoryGridEdited(nullptr);
    ReportPeriodOverlaps();
}

void TxpGroupUserHSEditForm::HistoryPeriodEdited(TcxTreeListColumn *Column)
{
    if (Column != hTermnameColumn && Column != hTerm2nameColumn) {
        HistoryGridEdited(Column);
        return;
    }
    TcxTreeListNode *n = HistoryGrid->GetFocusedNode();
    auto *d = n ? static_cast<THistoryData *>(n->Data()) : nullptr;
    if (d) {
        QDate b, e;
        const bool first = Column == hTermnameColumn;
        if (hsSplitPeriod(n->getValue(first ? hsTerm1Name : hsTerm2Name).toString(), b, e)) {
            (first ? d->Start1 : d->Start2) = b;
            (first ? d->Finish1 : d->Finish2) = e;
        }
    }
    ReportPeriodOverlaps();
    HistoryTag = 1;
}
