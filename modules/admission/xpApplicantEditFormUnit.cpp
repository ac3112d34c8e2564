/*
 * Builds and runs the edit form for one row of xp_applicant, from widget creation through loading
 * and checking to the save. buildUi makes the widgets and the query objects, FormCreate opens the
 * lookup lists, FormShow has the base class load the row and then finishes what depends on it, and
 * SaveData puts the values of unbound controls into the fields before posting. Bound controls
 * reach the row through DataSource, while the programme lists keep their keys in the "Tag"
 * property, which outlives a refill of the list. The flags Closing, TrackChanges and
 * DisciplineRequery keep handlers quiet while the form loads, refills or closes. The row and the
 * tables that hang on it are written in one transaction, row first, because the other statements
 * need its ID. Privileges are the exception: they go to the database at once, apart from the save.
 */
#include "xpApplicantEditFormUnit.h"

#include "AdvGlowButton.h"
#include "AdvantageSelectUnit.h"
#include "cxCheckComboBox.h"
#include "cxTreeList.h"
#include "personnel/xpPrivilegeEditFormUnit.h"
#include "personnel/xpLanguageEditFormUnit.h"
#include "Clock.h"
#include "FloatText.h"
#include "TextUtils.h"
#include "ModuleSql.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxDBImage.h"
#include "cxMaskEdit.h"
#include "cxRxDateEdit.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpFormFields.h"
#include "xpMessageUnit.h"
#include "xpPersonNumbers.h"
#include "RecordSaveRollback.h"
#include "xpUtilUnit.h"

#include <QBuffer>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QGridLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>
#include <tuple>
#include <stdexcept>

namespace {
// showGradeAvgFor compares this text with the caption of the chosen education level, letter for
// letter. The captions come from okin.name, so a level renamed there no longer matches, and the
// average grade gives way to the individual progress points.
const QString ApplicantSecondaryVocational = QStringLiteral("Среднее профессиональное образование");
// Ends inside the WHERE clause on purpose: callers append a further "AND id NOT IN (...)" and then
// the ORDER BY. The aliases cid and title are the key and list fields that the four discipline
// lookups are bound to, so they have to stay in step with buildUi.
const QString ApplicantCoursesSQL =
    QStringLiteral("select id as cid, name as title from meta_course where InEntranceExamUse = 1");

// Owner becomes the parent that deletes the data source. The query is not handed over: it stays
// with the form's unique_ptr members, so the query object must exist before this is called and
// must not be replaced afterwards.
TDataSource *applicantSource(QObject *Owner, TqdmQuery *Query)
{
    auto *s = new TDataSource(Owner);
    s->SetDataSet(Query);
    return s;
}

// A missing field, NULL and a text of blanks alone all count as empty. A registration number
// stored as "  " is therefore issued anew by SaveData, just like one that was never set.
bool applicantEmptyField(const TField *F)
{
    return !F || F->IsNull() || F->AsString().trimmed().isEmpty();
}
} // namespace

// --- free functions ----------------------------------------------------------

const QStringList &ApplicantCategories()
{
    // The position of an entry matters as well as its text: ApplicantAgeLimits takes entries 0, 1
    // and 3 by index. The text itself is what category_aplicant stores and what the age question
    // compares, so rewording an entry cuts it off from rows saved under the old wording.
    static const QStringList list{
        QStringLiteral("граждане РФ, не проходившие военную службу, - в возрасте от 16 до 22 лет"),
        QStringLiteral("граждане РФ, прошедшие военную службу, и военнослужащие, проходящие военную службу по призыву, - "
                       "до достижения ими возраста 24 лет"),
        QStringLiteral("военнослужащие, проходящие военную службу по контракту (кроме офицеров), - по истечении половины "
                       "срока военной службы, указанного в первом контракте, для получения высшего образования,-до "
                       "достижения ими возраста 27 лет"),
        QStringLiteral("военнослужащие, проходящие военную службу по контракту (кроме офицеров), - по истечении половины "
                       "срока военной службы, указанного в первом контракте, для получения среднего профессионального "
                       "образования,-до достижения ими возраста 30 лет"),
        QStringLiteral("кандидаты из числа офицеров"),
        QStringLiteral("кандидаты из числа иностранных граждан"),
    };
    return list;
}

// Pairs an age with the exact category text it applies to and the question to ask. The limits are
// compared with "greater than", so 22 still passes the first row and 23 is asked about. Categories
// with no matching row, such as officers and foreign citizens, get no question.
const std::array<TApplicantAgeLimit, 4> &ApplicantAgeLimits()
{
    // The third row keeps its own 25-year text: a row of the list's 27-year
    // category is not asked about its age.
    static const std::array<TApplicantAgeLimit, 4> limits{{
        {22, ApplicantCategories().at(0), QStringLiteral("Возраст кандидата более 22 лет")},
        {24, ApplicantCategories().at(1), QStringLiteral("Возраст кандидата более 24 лет")},
        {25,
         QStringLiteral("военнослужащие, проходящие военную службу по контракту (кроме офицеров), - по истечении половины "
                        "срока военной службы, указанного в первом контракте, для получения высшего образования,-до "
                        "достижения ими возраста 25 лет"),
         QStringLiteral("Возраст кандидата более 25 лет")},
        {30, ApplicantCategories().at(3), QStringLiteral("Возраст кандидата более 30 лет")},
    }};
    return limits;
}

// Measures elapsed time and not calendar birthdays: the days since midnight of the birth date are
// divided by an average year of 365.25 days and the fraction is dropped. 6575 days give 18.001 and
// so 18, while 6574 days give 17.998 and so 17.
int ApplicantAgeYears(const QDate &Birth, const QDateTime &Now)
{
    // Birth is placed at midnight in the same time spec as Now, so that the difference holds no
    // shift between two clocks.
    const QDateTime birth(Birth, QTime(0, 0), Now.timeSpec());
    // One day is 24 * 60 * 60 * 1000 = 86400000 milliseconds. The division is done in double,
    // because the part of a day counts towards the year fraction.
    const double days = double(birth.msecsTo(Now)) / 86400000.0;
    return int(std::trunc(days / 365.25));
}

// Returns the text to confirm, or an empty string when there is nothing to ask, which is what
// ValidateData tests. Age 23 in the first category gives the 22-year question; age 22 in the same
// category, or age 40 among the officers, gives an empty string.
QString ApplicantAgeQuestion(int Age, const QString &Category)
{
    for (const TApplicantAgeLimit &l : ApplicantAgeLimits())
        if (Category == l.Category && Age > l.Above)
            return l.Question + QStringLiteral("\n\r") + QStringLiteral("Продолжить сохранение?");
    return QString();
}

// Encodes the picture into a memory buffer just to count the bytes. The result is the size of this
// fresh encoding, which can differ from the size of the file the picture was read from. A picture
// whose format is unknown is measured as PNG.
qint64 ApplicantPhotoSize(const QImage &Picture, const QByteArray &Format)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    Picture.save(&buffer, Format.isEmpty() ? "png" : Format.constData());
    return buffer.size();
}

// Two digits of letter code followed by three digits of running number, both padded with zeros:
// code 5 and number 12 give "05012".
QString ApplicantRegistrationNumber(int Code, int Number)
{
    return xp::format(QStringLiteral("%.2d%.3d"), {Code, Number});
}

// fillDistricts reads the result by position, so the key has to stay first and the shown name
// second. The sort puts districts first, then fleets, then flotillas, then the rest. "флотилия"
// also contains "флот", so without the NOT LIKE in the second branch a flotilla would be ranked
// among the fleets. "archive is not true" keeps rows whose flag is NULL.
QString ApplicantMilitaryDistrictSQL()
{
    return QStringLiteral(
        "select mdid, name || case when coalesce(SVOCode, '') <> '' then ' [' || SVOCode || ']' else '' end as name "
        "from militarydistrict where archive is not true "
        "order by case when lower(name) like '%округ%' then 0 "
        "when lower(name) like '%флот%' and lower(name) not like '%флотилия%' then 1 "
        "when lower(name) like '%флотилия%' then 2 else 3 end, name");
}

// --- the form ----------------------------------------------------------------

TxpApplicantEditForm::TxpApplicantEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    // FormCreate opens the queries and fills the combos without testing them for null, so the
    // widgets and query objects have to be in place before it can run.
    buildUi();
    FinishCreate();
}

TxpApplicantEditForm::~TxpApplicantEditForm() = default;

// The key last remembered for a programme list, or 0 when none was. It is read instead of the
// current item because clearing and refilling a combo loses the selection, while the dynamic
// property stays.
qint64 TxpApplicantEditForm::RememberedKey(const QComboBox *Box)
{
    const QVariant v = Box->property("Tag");
    return v.isValid() ? v.toLongLong() : 0;
}

// Uses the same property name "Tag" that the discipline lookups use as a lock (-1 or 0) and the
// officer rows as their row tag. This pair of functions is meant for the four programme lists;
// calling it on one of those other boxes would overwrite their mark.
void TxpApplicantEditForm::Remember(QComboBox *Box, qint64 Key)
{
    Box->setProperty("Tag", Key);
}

// Works in a fixed order: query objects, pages and their controls, initial folding, handlers. The
// programme lists and the two fold boxes are connected near the end, so filling them with starting
// values here runs no handler against a half-built form.
void TxpApplicantEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpApplicantEditForm"));
    setWindowTitle(QStringLiteral("Кандидат"));
    UnitName = QStringLiteral("xpApplicantEditFormUnit");
    Table->SetTableName(QStringLiteral("xp_applicant"));
    Table->KeyField = QStringLiteral("xp_key");

    // The lookups below receive raw pointers to these queries through their data sources. They
    // must therefore be created before the first call of lookup, and later code reopens the same
    // objects with new SQL instead of making new ones.
    for (auto *q : {&qrySubjects, &qryMotherSubjects, &qryFatherSubjects, &qryTrusteeSubjects, &qryCountries,
                    &qryNationality, &qryCommissariat, &qryCommissariatDep, &qryCauseFailure, &qryCauseFailureEmpty,
                    &qryBasisOfLearning, &qryOrderPositions, &qryRanks, &qryStudyYears, &qryRightToEnter,
                    &qryAdvantageToEnter, &qryMilitaryDistricts}) {
        *q = std::make_unique<TqdmQuery>();
        (*q)->ReadOnly = true;
    }
    for (auto &q : qryCourses) {
        q = std::make_unique<TqdmQuery>();
        q->ReadOnly = true;
    }

    auto *layout = new QVBoxLayout(ClientPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    PageControl = new TcxPageControl(ClientPanel);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    layout->addWidget(PageControl);
    auto page = [this](QWidget *&Page, const char *Name, const QString &Caption) {
        Page = new QWidget(PageControl);
        Page->setObjectName(QString::fromLatin1(Name));
        PageControl->addTab(Page, Caption);
    };
    page(tsMain, "tsMain", QStringLiteral("Главная"));
    page(tsEnter, "tsEnter", QStringLiteral("Поступление"));
    page(tsMedicine, "tsMedicine", QStringLiteral("Медицина"));
    page(tsPrivileges, "tsPrivileges", QStringLiteral("Льготы"));
    page(tsEducation, "tsEducation", QStringLiteral("Образование"));
    page(tsSocial, "tsSocial", QStringLiteral("Соц-псих.характеристики"));
    page(tsSuitability, "tsSuitability", QStringLiteral("Профпригодность"));
    page(tsParents, "tsParents", QStringLiteral("Родители"));

    // The main page scrolls.
    auto *mainLayout = new QVBoxLayout(tsMain);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    MainScrollBox = new QScrollArea(tsMain);
    MainScrollBox->setObjectName(QStringLiteral("MainScrollBox"));
    MainScrollBox->setWidgetResizable(true);
    // Its panels open and fold, growing and shrinking the scrolled range.
    MainScrollBox->setProperty(xp::ScrollsUpAndDownProperty, true);
    mainLayout->addWidget(MainScrollBox);
    auto *main = new QWidget(MainScrollBox);
    MainScrollBox->setWidget(main);

    // MaxLength 0 means no limit is set. That is used for fields that are shown whole, such as
    // MIdN and the read-only results of the admission page.
    auto textEdit = [this](QWidget *Parent, const char *Name, const char *Field, int MaxLength) {
        auto *e = new TcxDBTextEdit(Parent);
        e->setObjectName(QString::fromLatin1(Name));
        e->SetDataSource(DataSource);
        e->SetDataField(QString::fromLatin1(Field));
        if (MaxLength > 0)
            e->setMaxLength(MaxLength);
        return e;
    };
    // Fixed limits the choice to the list; without it the list is a set of suggestions and another
    // text can be typed and stored, as for the family category, the group number and the
    // institution.
    auto dbCombo = [this](QWidget *Parent, const char *Name, const char *Field, const QStringList &Items, bool Fixed) {
        auto *c = new TcxDBCombobox(Parent);
        c->setObjectName(QString::fromLatin1(Name));
        c->setStyle(Fixed ? TComboBoxStyle::csDropDownList : TComboBoxStyle::csDropDown);
        c->addItems(Items);
        c->SetDataSource(DataSource);
        c->SetDataField(QString::fromLatin1(Field));
        return c;
    };
    // Each call makes its own data source, so several controls can look into one query: the rank
    // list serves the applicant and the three parent blocks, and the list of refusal causes serves
    // two controls. Key and List must be column names of the SQL that FormCreate opens later.
    auto lookup = [this](QWidget *Parent, const char *Name, const char *Field, TqdmQuery *Query, const char *Key,
                         const char *List) {
        auto *l = new TcxDBLookupComboBox(Parent);
        l->setObjectName(QString::fromLatin1(Name));
        l->SetDataSource(DataSource);
        l->SetDataField(QString::fromLatin1(Field));
        l->SetLookupSource(applicantSource(this, Query));
        l->setKeyField(QString::fromLatin1(Key));
        l->setListField(QString::fromLatin1(List));
        return l;
    };
    // A list without a data field. Nothing is loaded or stored by itself: the form's code has to
    // select the stored key, and has to read the choice back for the save.
    auto combo = [](QWidget *Parent, const char *Name) {
        auto *c = new TcxComboBox(Parent);
        c->setObjectName(QString::fromLatin1(Name));
        c->setStyle(TComboBoxStyle::csDropDownList);
        c->loaded();
        return c;
    };
    // Int is for integer columns, where ticked is stored as 1 and cleared as 0. chbMilReserve is
    // built by hand further down without these values, because mil_reserve is handled as a boolean
    // field.
    auto dbCheck = [this](QWidget *Parent, const char *Name, const char *Field, const QString &Caption, bool Int) {
        auto *c = new TcxDBCheckBox(Parent);
        c->setObjectName(QString::fromLatin1(Name));
        c->setText(Caption);
        if (Int) {
            c->SetValueChecked(QStringLiteral("1"));
            c->SetValueUnchecked(QStringLiteral("0"));
        }
        c->SetDataSource(DataSource);
        c->SetDataField(QString::fromLatin1(Field));
        return c;
    };
    auto dateEdit = [this](QWidget *Parent, const char *Name, const char *Field) {
        auto *d = new TcxRxDBDateEdit(Parent);
        d->setObjectName(QString::fromLatin1(Name));
        d->SetDataSource(DataSource);
        d->SetDataField(QString::fromLatin1(Field));
        return d;
    };

    m_mainContent = main;
    auto *g = new QFormLayout(main);
    LastNameEdit = textEdit(main, "LastNameEdit", "Child_LastName", 500);
    g->addRow(QStringLiteral("Фамилия"), LastNameEdit);
    FirstNameEdit = textEdit(main, "FirstNameEdit", "Child_FirstName", 500);
    g->addRow(QStringLiteral("Имя"), FirstNameEdit);
    MidNameEdit = textEdit(main, "MidNameEdit", "Child_MidName", 500);
    g->addRow(QStringLiteral("Отчество"), MidNameEdit);
    BirthDayEdit = dateEdit(main, "BirthDayEdit", "Child_Birth");
    g->addRow(QStringLiteral("Дата рождения"), BirthDayEdit);
    SexEdit = dbCombo(main, "SexEdit", "Sex", {QStringLiteral("мужской"), QStringLiteral("женский")}, true);
    g->addRow(QStringLiteral("Пол"), SexEdit);
    categoryapplicantedit = dbCombo(main, "categoryapplicantedit", "category_aplicant", ApplicantCategories(), true);
    // The longest category is wider than the screen: cut in the box, whole in its list.
    xp::fitComboBox(categoryapplicantedit);
    g->addRow(QStringLiteral("Категория кандидата"), categoryapplicantedit);
    CategoryEdit = dbCombo(main, "CategoryEdit", "Category",
                           {QStringLiteral("Полные семьи"), QStringLiteral("Неполные семьи"),
                            QStringLiteral("Многодетные семьи"), QStringLiteral("Сироты")},
                           false);
    g->addRow(QStringLiteral("Категория семьи"), CategoryEdit);
    SocialStatusEdit = dbCombo(main, "SocialStatusEdit", "SocialStatus",
                               {QStringLiteral("Рабочие"), QStringLiteral("Служащие"), QStringLiteral("Военнослужащие"),
                                QStringLiteral("Учащиеся")},
                               false);
    g->addRow(QStringLiteral("Социальное положение"), SocialStatusEdit);
    edtStudyYear = lookup(main, "edtStudyYear", "studyyear", qryStudyYears.get(), "syid", "name");
    g->addRow(QStringLiteral("Год набора"), edtStudyYear);
    RecordDateEdit = dateEdit(main, "RecordDateEdit", "date");
    g->addRow(QStringLiteral("Дата"), RecordDateEdit);
    // Five characters are what ApplicantRegistrationNumber produces for a code of up to two digits
    // and a number of up to three. The user cannot type here; SaveData issues the number when the
    // field is still empty.
    PersFileNrEdit = textEdit(main, "PersFileNrEdit", "pers_file_nr", 5);
    PersFileNrEdit->SetReadOnly(true);
    g->addRow(QStringLiteral("Рег. номер"), PersFileNrEdit);
    NumberInEdit = textEdit(main, "NumberInEdit", "number_in", 50);
    g->addRow(QStringLiteral("Входящий номер"), NumberInEdit);
    NumberOutEdit = textEdit(main, "NumberOutEdit", "number_out", 50);
    g->addRow(QStringLiteral("Исходящий номер"), NumberOutEdit);
    DocSentDateEdit = dateEdit(main, "DocSentDateEdit", "doc_sent_date");
    g->addRow(QStringLiteral("Дата отправки документов"), DocSentDateEdit);
    chbDocsSent = dbCheck(main, "chbDocsSent", "Child_Is_Docs_Sent", QStringLiteral("Документы отправлены"), true);
    g->addRow(QString(), chbDocsSent);
    cxDBCountry = lookup(main, "cxDBCountry", "idcountry", qryCountries.get(), "idcountry", "name");
    g->addRow(QStringLiteral("Гражданство"), cxDBCountry);
    edtNationality = lookup(main, "edtNationality", "nationality", qryNationality.get(), "idokin", "name");
    g->addRow(QStringLiteral("Национальность"), edtNationality);
    edtSubject = lookup(main, "edtSubject", "subject", qrySubjects.get(), "idsubject", "subject");
    g->addRow(QStringLiteral("Субъект РФ"), edtSubject);
    edtCommissariat = lookup(main, "edtCommissariat", "commissariat", qryCommissariat.get(), "mcid", "name");
    g->addRow(QStringLiteral("Военкомат"), edtCommissariat);
    edtMilStruct = lookup(main, "edtMilStruct", "f_milstruct", qryCommissariatDep.get(), "idclient", "name");
    g->addRow(QStringLiteral("Отдел военного комиссариата"), edtMilStruct);
    edtDistrict = lookup(main, "edtDistrict", "district", qryMilitaryDistricts.get(), "mdid", "name");
    g->addRow(QStringLiteral("Военный округ"), edtDistrict);
    chbAllFaculties = new TcxCheckBox(main);
    chbAllFaculties->setObjectName(QStringLiteral("chbAllFaculties"));
    chbAllFaculties->setText(QStringLiteral("Все факультеты"));
    chbAllFaculties->setToolTip(QStringLiteral("Выбор всех действующих факультетов"));
    g->addRow(QString(), chbAllFaculties);
    cbFaculty = combo(main, "cbFaculty");
    g->addRow(QStringLiteral("Факультет"), cbFaculty);
    cbEducationLevel = combo(main, "cbEducationLevel");
    g->addRow(QStringLiteral("Уровень образования"), cbEducationLevel);
    cbTrainDir = combo(main, "cbTrainDir");
    g->addRow(QStringLiteral("Специальность"), cbTrainDir);
    cbMilProf = combo(main, "cbMilProf");
    g->addRow(QStringLiteral("Военная специальность"), cbMilProf);
    cbMilSpec = combo(main, "cbMilSpec");
    // Stays disabled because its choice follows cbMilProf: both lists are keyed by mpid, so
    // picking a profession selects the specialisation with the same key.
    cbMilSpec->setEnabled(false);
    g->addRow(QStringLiteral("Военная специализация"), cbMilSpec);
    cbPreparationLevel = combo(main, "cbPreparationLevel");
    // Not chosen by hand. The level is derived from the stored programme in FormShow and from the
    // education level in cbEducationLevelChange, and it decides which grade block is open.
    cbPreparationLevel->setEnabled(false);
    g->addRow(QStringLiteral("Уровень подготовки"), cbPreparationLevel);
    edtBasicOfLearning = lookup(main, "edtBasicOfLearning", "basis_of_learning", qryBasisOfLearning.get(), "id", "name");
    g->addRow(QStringLiteral("Основа обучения"), edtBasicOfLearning);
    CourseYEarEdit = dbCombo(main, "CourseYEarEdit", "Child_Class",
                             {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                              QStringLiteral("4"), QStringLiteral("5")},
                             true);
    g->addRow(QStringLiteral("На какой курс поступает"), CourseYEarEdit);
    chbMilReserve = new TcxDBCheckBox(main);
    chbMilReserve->setObjectName(QStringLiteral("chbMilReserve"));
    chbMilReserve->setText(QStringLiteral("запаса"));
    chbMilReserve->SetDataSource(DataSource);
    chbMilReserve->SetDataField(QStringLiteral("mil_reserve"));
    g->addRow(QString(), chbMilReserve);
    cmbRank = lookup(main, "cmbRank", "rank", qryRanks.get(), "id_mil_rank", "name");
    g->addRow(QStringLiteral("Воинское звание"), cmbRank);
    // СНИЛС and ИНН are not bound to their fields. LoadData puts the stored text in and SaveData
    // writes it back, which lets ValidateData compare what was shown at first with what stands
    // there now.
    edINILA = new TcxMaskEdit(main);
    edINILA->setObjectName(QStringLiteral("edINILA"));
    edINILA->SetEditMask(QStringLiteral("999-999-999 99;1; "));
    g->addRow(QStringLiteral("СНИЛС"), edINILA);
    edINN = new TcxMaskEdit(main);
    edINN->setObjectName(QStringLiteral("edINN"));
    edINN->setMaxLength(12);
    g->addRow(QStringLiteral("ИНН"), edINN);
    MilitaryNumberEdit = textEdit(main, "MilitaryNumberEdit", "child_military_number", 50);
    g->addRow(QStringLiteral("Личный номер"), MilitaryNumberEdit);
    // Not cut to the twelve digits the learner's file takes: a longer stored
    // value is shown whole, marked, and refused on save.
    MIdNEdit = textEdit(main, "MIdNEdit", "MIdN", 0);
    g->addRow(QStringLiteral("ВИН"), MIdNEdit);
    // The state-exam block.
    cbShowEGE = new TcxCheckBox(main);
    cbShowEGE->setObjectName(QStringLiteral("cbShowEGE"));
    cbShowEGE->setText(QStringLiteral("Результаты ЕГЭ"));
    // Set before the handler is connected, so nothing folds or shifts yet. It has to agree with
    // the FoldPanel call for pnlEGE below, which starts that panel open.
    cbShowEGE->setChecked(true);
    g->addRow(QString(), cbShowEGE);
    pnlEGE = new QFrame(main);
    pnlEGE->setObjectName(QStringLiteral("pnlEGE"));
    auto *eg = new QGridLayout(pnlEGE);
    // The order is shared with GradeCaptions and GradeEdits: the same index gives the field, the
    // label and the name in error messages. The first six are fixed subjects, the last four are
    // grades in a discipline named beside them.
    const char *gradeFields[] = {"Child_Mark_Russ", "Child_Mark_Math", "child_mark_info", "child_mark_hist",
                                 "child_mark_phys", "child_mark_geog", "child_mark_disc_01", "child_mark_disc_02",
                                 "child_mark_disc_03", "child_mark_disc_04"};
    // Rows 6 to 9 get a discipline lookup as well. For i = 7 the slot is 1, the lookup is named
    // EGEDisc02_cxDBLookupComboBox, it is bound to f_courses_child_mark_02 and it reads
    // qryCourses[1], beside the grade child_mark_disc_02.
    for (int i = 0; i < 10; ++i) {
        const QByteArray name = QByteArray("edMark_") + gradeFields[i];
        GradeEdits[size_t(i)] = textEdit(pnlEGE, name.constData(), gradeFields[i], 3);
        eg->addWidget(new QLabel(GradeCaptions().at(i), pnlEGE), i, 0);
        eg->addWidget(GradeEdits[size_t(i)], i, 1);
        if (i >= 6) {
            const int slot = i - 6;
            const QByteArray lname = QStringLiteral("EGEDisc%1_cxDBLookupComboBox").arg(slot + 1, 2, 10, QLatin1Char('0')).toLatin1();
            const QByteArray field = QStringLiteral("f_courses_child_mark_%1").arg(slot + 1, 2, 10, QLatin1Char('0')).toLatin1();
            EGEDisc[size_t(slot)] =
                lookup(pnlEGE, lname.constData(), field.constData(), qryCourses[size_t(slot)].get(), "cid", "title");
            // The discipline is shown, not picked: ApplyPassCourses takes it from the admission
            // plan during the save. Tag 0 means the box is not being refilled;
            // FillStateExamDisciplines sets it to -1 while it reopens the query.
            EGEDisc[size_t(slot)]->SetReadOnly(true);
            EGEDisc[size_t(slot)]->setProperty("Tag", 0);
            eg->addWidget(EGEDisc[size_t(slot)], i, 2);
        }
    }
    lblIndividualProgress = new QLabel(QStringLiteral("Баллы за индивидуальные достижения"), pnlEGE);
    lblIndividualProgress->setObjectName(QStringLiteral("lblIndividualProgress"));
    edIndividualProgress = textEdit(pnlEGE, "cxDBTextEditIndividualProgress", "child_mark_individual_progress", 2);
    edIndividualProgress->installEventFilter(this);
    eg->addWidget(lblIndividualProgress, 10, 0);
    eg->addWidget(edIndividualProgress, 10, 1);
    lblGradeAvg = new QLabel(QStringLiteral("Средний балл"), pnlEGE);
    lblGradeAvg->setObjectName(QStringLiteral("lblGradeAvg"));
    // Unbound: the text is converted on save.
    edGradeAvg = new TcxDBTextEdit(pnlEGE);
    edGradeAvg->setObjectName(QStringLiteral("edGradeAvg"));
    eg->addWidget(lblGradeAvg, 11, 0);
    eg->addWidget(edGradeAvg, 11, 1);
    auto *lblPortfolioGrade = new QLabel(QStringLiteral("Оц. портфолио"), pnlEGE);
    lblPortfolioGrade->setObjectName(QStringLiteral("lblPortfolioGrade"));
    edPortfolioGrade = textEdit(pnlEGE, "edPortfolioGrade", "portfoliograde", 1);
    // One digit from 0 to 4, or nothing. The question mark in the pattern is what allows the field
    // to be emptied again, and SaveData then stores NULL.
    edPortfolioGrade->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-4]?")),
                                                                   edPortfolioGrade));
    lblPortfolioGrade->setBuddy(edPortfolioGrade);
    eg->addWidget(lblPortfolioGrade, 12, 0);
    eg->addWidget(edPortfolioGrade, 12, 1);
    g->addRow(pnlEGE);
    edBody = textEdit(main, "edBody", "Body", 255);
    g->addRow(QStringLiteral("Дополнительная информация (примечание о ЕГЭ)"), edBody);
    edRFIDID = textEdit(main, "edRFIDID", "RFIDID", 50);
    g->addRow(QStringLiteral("ПЭК"), edRFIDID);
    // The officers' selection.
    cbShowOfficerGrades = new TcxCheckBox(main);
    cbShowOfficerGrades->setObjectName(QStringLiteral("cbShowOfficerGrades"));
    cbShowOfficerGrades->setText(QStringLiteral("Профессиональный отбор кандидатов из числа офицеров"));
    g->addRow(QString(), cbShowOfficerGrades);
    pnlOfficerGrades = new QFrame(main);
    pnlOfficerGrades->setObjectName(QStringLiteral("pnlOfficerGrades"));
    auto *op = new QVBoxLayout(pnlOfficerGrades);
    op->setContentsMargins(0, 0, 0, 0);
    gbOfficerGrades = new QGroupBox(pnlOfficerGrades);
    gbOfficerGrades->setObjectName(QStringLiteral("gbOfficerGrades"));
    op->addWidget(gbOfficerGrades);
    auto *og = new QGridLayout(gbOfficerGrades);
    for (int i = 0; i < 8; ++i) {
        TOfficerRow &r = OfficerRows[size_t(i)];
        // Tags are the negated numbers of the plan table: rows 0 to 3 get -1 to -4 for theory,
        // rows 4 to 7 get -11 to -14 for practice. Row 5, for example, gets -(11 + 5 - 4) = -12
        // and belongs to taghs 12. The same negative tags are stored with the grades.
        r.Tag = i < 4 ? -(i + 1) : -(11 + i - 4);
        r.Combo = combo(gbOfficerGrades, QStringLiteral("cbHSCourseTeor%1").arg(i + 1).toLatin1().constData());
        r.Combo->setProperty("Tag", r.Tag);
        r.Combo->setEnabled(false);
        r.Spin = new TcxSpinEdit(gbOfficerGrades);
        r.Spin->setObjectName(i < 4 ? QStringLiteral("edtHSCourseTeor%1").arg(i + 1)
                                    : QStringLiteral("edtHSCoursePract%1").arg(i - 3));
        r.Spin->setProperty("Tag", r.Tag);
        // A row stays disabled until the plan of the chosen profession names a discipline for it.
        // Being enabled is also the mark by which OfficerGradeStatements decides which grades to
        // store.
        r.Spin->setEnabled(false);
        og->addWidget(r.Combo, i, 0);
        og->addWidget(r.Spin, i, 1);
        connect(r.Spin, qOverload<int>(&QSpinBox::valueChanged), this,
                [this] { Guard(QStringLiteral("edtHSCourseTeor1Change"), [this] { edtHSCourseTeor1Change(); }); });
    }
    g->addRow(pnlOfficerGrades);
    // The discipline boxes of the two grade grids are sized by a few
    // characters: a long title shows whole in the list, not across the page.
    for (QWidget *panel : {static_cast<QWidget *>(pnlEGE), static_cast<QWidget *>(gbOfficerGrades)})
        for (QComboBox *box : panel->findChildren<QComboBox *>())
            xp::fitComboBox(box);
    Photo = new TcxDBImage(main);
    Photo->setObjectName(QStringLiteral("Photo"));
    Photo->SetDataSource(DataSource);
    Photo->SetDataField(QStringLiteral("Photo"));
    Photo->setMinimumSize(120, 160);
    g->addRow(QStringLiteral("Фото"), Photo);
    btGetDataFromCard = new TAdvGlowButton(main);
    btGetDataFromCard->setObjectName(QStringLiteral("btGetDataFromCard"));
    btGetDataFromCard->setText(QStringLiteral("Получить данные с карты"));
    btGetDataFromCard->setAutoDefault(false);
    g->addRow(QString(), btGetDataFromCard);
    {
        auto *pass = new QGroupBox(QStringLiteral("Паспорт гражданина"), main);
        auto *pg = new QFormLayout(pass);
        DocumentTypeEdit = new TxpDBIndexCombobox(pass);
        DocumentTypeEdit->setObjectName(QStringLiteral("DocumentTypeEdit"));
        DocumentTypeEdit->setStyle(TComboBoxStyle::csDropDownList);
        DocumentTypeEdit->addItems({QStringLiteral("Паспорт гражданина Российской Федерации"),
                                    QStringLiteral("Свидетельство о рождении"),
                                    QStringLiteral("Временное удостоверение личности гражданина Российской Федерации"),
                                    QStringLiteral("Паспорт гражданина иностранного государства")});
        DocumentTypeEdit->SetDataSource(DataSource);
        DocumentTypeEdit->SetDataField(QStringLiteral("DocumentType"));
        pg->addRow(QStringLiteral("Тип документа"), DocumentTypeEdit);
        pg->addRow(QStringLiteral("Серия"), textEdit(pass, "DocumentSeriaEdit", "DocumentSeria", 4));
        pg->addRow(QStringLiteral("Номер"), textEdit(pass, "DocumentNumberEdit", "DocumentNumber", 20));
        pg->addRow(QStringLiteral("Дата выдачи"), dateEdit(pass, "DocumentWhenGiveEdit", "DocumentWhenGive"));
        pg->addRow(QStringLiteral("Кем выдан"), textEdit(pass, "DocumentWhoGiveEdit", "DocumentWhoGive", 150));
        pg->addRow(QStringLiteral("Код подразделения"),
                   textEdit(pass, "PassportIssuerEntityCodeEdit", "PassportIssuerEntityCode", 10));
        CopyDataToOldBtn = new TAdvGlowButton(pass);
        CopyDataToOldBtn->setObjectName(QStringLiteral("CopyDataToOldBtn"));
        CopyDataToOldBtn->setText(QStringLiteral("Перенести в \"Сведения о ранее выданном паспорте\""));
        CopyDataToOldBtn->setAutoDefault(false);
        pg->addRow(CopyDataToOldBtn);
        g->addRow(pass);
        pnlOldPasport = new QFrame(main);
        pnlOldPasport->setObjectName(QStringLiteral("pnlOldPasport"));
        auto *ov = new QFormLayout(pnlOldPasport);
        ov->setContentsMargins(0, 0, 0, 0);
        CheckBoxOldPasport = new TcxCheckBox(pnlOldPasport);
        CheckBoxOldPasport->setObjectName(QStringLiteral("CheckBoxOldPasport"));
        CheckBoxOldPasport->setText(QStringLiteral("Сведения о ранее выданном паспорте"));
        ov->addRow(CheckBoxOldPasport);
        oldDocumentTypeEdit = new TxpDBIndexCombobox(pnlOldPasport);
        oldDocumentTypeEdit->setObjectName(QStringLiteral("oldDocumentTypeEdit"));
        oldDocumentTypeEdit->setStyle(TComboBoxStyle::csDropDownList);
        oldDocumentTypeEdit->addItems({QStringLiteral("Паспорт гражданина Российской Федерации"),
                                       QStringLiteral("Паспорт гражданина Союза Советских Социалистических Республик"),
                                       QStringLiteral("Свидетельство о рождении"),
                                       QStringLiteral("Временное удостоверение личности гражданина Российской Федерации")});
        oldDocumentTypeEdit->SetDataSource(DataSource);
        oldDocumentTypeEdit->SetDataField(QStringLiteral("olddocumenttype"));
        ov->addRow(QStringLiteral("Тип документа"), oldDocumentTypeEdit);
        ov->addRow(QStringLiteral("Серия"), textEdit(pnlOldPasport, "oldDocumentSeriaEdit", "olddocumentseria", 20));
        ov->addRow(QStringLiteral("Номер"), textEdit(pnlOldPasport, "oldDocumentNumberEdit", "olddocumentnumber", 20));
        ov->addRow(QStringLiteral("Дата выдачи"),
                   dateEdit(pnlOldPasport, "oldDocumentWhenGiveEdit", "olddocumentwhengive"));
        ov->addRow(QStringLiteral("Кем выдан"),
                   textEdit(pnlOldPasport, "oldDocumentWhoGiveEdit", "olddocumentwhogive", 200));
        ov->addRow(QStringLiteral("Код подразделения"),
                   textEdit(pnlOldPasport, "oldDocumentCodeOfUnitEdit", "olddocumentcodeofunit", 20));
        g->addRow(pnlOldPasport);
        connect(CopyDataToOldBtn, &QPushButton::clicked, this,
                [this] { Guard(QStringLiteral("CopyDataToOldBtnClick"), [this] { CopyDataToOldBtnClick(); }); });
        connect(CheckBoxOldPasport, &QCheckBox::clicked, this,
                [this] { Guard(QStringLiteral("CheckBoxOldPasportClick"), [this] { CheckBoxOldPasportClick(); }); });
    }

    // These starting states have to match the check boxes: the state-exam block is ticked and
    // open, the officers' block and the previous passport are folded. The handlers later add to
    // and subtract from the page height on the assumption that this is where they begin.
    FoldPanel(pnlEGE, 302, true);
    FoldPanel(gbOfficerGrades, 21, false);
    // The outer panel comes after the inner box. When folded, its height is taken from its header,
    // which is that box, and the box has its folded height fixed by the call before this one.
    FoldPanel(pnlOfficerGrades, 21, false, gbOfficerGrades);
    FoldPanel(pnlOldPasport, 18, false, CheckBoxOldPasport);
    UpdateMainRange();
    // From here on a change in the layout of the page content arrives in eventFilter, which
    // recomputes the height the page needs.
    main->installEventFilter(this);

    // Admission page.
    auto *e = new QFormLayout(tsEnter);
    edGroupNo = dbCombo(tsEnter, "edGroupNo", "group_nr", {}, false);
    e->addRow(QStringLiteral("Группа проведения вступительных испытаний"), edGroupNo);
    edNo = textEdit(tsEnter, "edNo", "in_group_nr", 6);
    edNo->installEventFilter(this);
    e->addRow(QStringLiteral("Номер в группе"), edNo);
    stateEdit = combo(tsEnter, "stateEdit");
    // The position in this list is the stored code: ShowState passes the "state" column straight
    // to setCurrentIndex. Index 1 brings up the arrival date and index 3 is forced by a refusal
    // cause, so entries cannot be reordered without touching both the code and the data.
    stateEdit->addItems({QStringLiteral("Новый"), QStringLiteral("Прибыл "), QStringLiteral("Прошел испытания"),
                         QStringLiteral("Отказано")});
    e->addRow(QStringLiteral("Состояние"), stateEdit);
    edWhenArrived = dateEdit(tsEnter, "edWhenArrived", "whenarrived");
    lblWhenArrived = new QLabel(QStringLiteral("Дата прибытия"), tsEnter);
    e->addRow(lblWhenArrived, edWhenArrived);
    lblWhenArrived->setVisible(false);
    edWhenArrived->setVisible(false);
    // activated is raised by a choice of the user and not by setCurrentIndex. The state shown
    // while loading therefore neither marks the form as changed nor fills in an arrival date.
    connect(stateEdit, qOverload<int>(&QComboBox::activated), this,
            [this] {
                Guard(QStringLiteral("stateEditPropertiesChange"), [this] {
                    stateEditPropertiesChange();
                    UpdateAdmissionControls();
                });
            });
    {
        auto *reasons = new TcxCheckListBox(tsEnter);
        reasons->setObjectName(QStringLiteral("cbRefusalReasons"));
        reasons->setToolTip(QStringLiteral("Не рекомендован к зачислению по причине"));
        reasons->setVisible(false);
        cbRefusalReasons = reasons;
    }
    // Both refusal lookups read the query that starts with a blank row of id 0. Choosing it
    // withdraws the refusal, since ShowState treats 0 like NULL.
    edtCauseFailure = lookup(tsEnter, "edtCauseFailure", "CauseFailureID", qryCauseFailureEmpty.get(), "id", "shortname");
    e->addRow(QStringLiteral("Причина отказа в приеме"), edtCauseFailure);
    edtGroundsRefusal = lookup(tsEnter, "edtGroundsRefusal", "reason_for_refusal", qryCauseFailureEmpty.get(), "id", "name");
    edtRightToEnter = lookup(tsEnter, "edtRightToEnter", "right_to_enter", qryRightToEnter.get(), "id", "name");
    edtRightToEnter->setEnabled(false);
    e->addRow(QStringLiteral("Право поступления вне конкурса"), edtRightToEnter);
    edtAdvantageToEnter =
        lookup(tsEnter, "edtAdvantageToEnter", "advantage_to_enter", qryAdvantageToEnter.get(), "id", "name");
    {
        auto *w = new QWidget(tsEnter);
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(edtAdvantageToEnter, 1);
        sbAdvantageSelect = new TAdvGlowButton(w);
        sbAdvantageSelect->setObjectName(QStringLiteral("sbAdvantageSelect"));
        sbAdvantageSelect->setText(QStringLiteral("..."));
        sbAdvantageSelect->setAutoDefault(false);
        h->addWidget(sbAdvantageSelect);
        e->addRow(QStringLiteral("Преимущественное право поступления"), w);
    }
    chbIsStudent = dbCheck(tsEnter, "chbIsStudent", "IsStudent", QStringLiteral("Зачислен"), true);
    e->addRow(QString(), chbIsStudent);
    auto shownOnly = [&](const char *Name, const char *Field, const QString &Caption) {
        auto *t = textEdit(tsEnter, Name, Field, 0);
        t->SetReadOnly(true);
        e->addRow(Caption, t);
        return t;
    };
    edVVK = shownOnly("edVVK", "vvk", QStringLiteral("Военно-врачебная комиссия"));
    edPhisPod = shownOnly("edPhisPod", "phis_pod", QStringLiteral("Физ. подготовка"));
    edGPP = shownOnly("edGPP", "gpp", QStringLiteral("Группа проф. пригодности"));
    edProfRes = textEdit(tsEnter, "edProfRes", "prof_res", 6);
    e->addRow(QStringLiteral("Результат проф. отбора"), edProfRes);
    lblTheoreticalPart = new QLabel(QStringLiteral("Компл. такт. задание (теор. часть)"), tsEnter);
    // The totals of the officers' theory rows here and practice rows below. edtHSCourseTeor1Change
    // writes them from the row grades; when the plan has no rows for a part,
    // ApplyOfficerDisciplines opens its total for typing instead.
    RxSpinEdit1 = new TcxSpinEdit(tsEnter);
    RxSpinEdit1->setObjectName(QStringLiteral("RxSpinEdit1"));
    RxSpinEdit1->setRange(0, 100000);
    e->addRow(lblTheoreticalPart, RxSpinEdit1);
    lblPracticalPart = new QLabel(QStringLiteral("Компл. такт. задание (практ. часть)"), tsEnter);
    RxSpinEdit10 = new TcxSpinEdit(tsEnter);
    RxSpinEdit10->setObjectName(QStringLiteral("RxSpinEdit10"));
    RxSpinEdit10->setRange(0, 100000);
    e->addRow(lblPracticalPart, RxSpinEdit10);
    for (const char *n : {"EnterTest1Grade", "EnterTest2Grade", "EnterTest3Grade"}) {
        auto *t = textEdit(tsEnter, n, n, 6);
        t->setVisible(false);
    }

    // Missing documents and anthropometry: three editable grids, the
    // first column of each the key its change list records.
    {
        // The column names given here are looked up again by the GridMainDocsLoaded,
        // GridMedDocsLoaded and GridAntroLoaded handlers, so a rename has to be made in both
        // places. In the document grids column 0 holds xp_key; in GridAntro it holds idAntro, the
        // number of the parameter, and the change list of that grid is therefore a list of
        // parameters.
        auto grid = [this](QWidget *Page, TcxTreeList *&G, const char *Name,
                           const QVector<std::tuple<const char *, QString, const char *, bool>> &Columns) {
            G = new TcxTreeList(Page);
            G->setObjectName(QString::fromLatin1(Name));
            G->setOptionsData(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
            TcxTreeListBand *band = G->Bands().Add();
            for (const auto &[n, caption, type, visible] : Columns) {
                TcxTreeListColumn *c = G->CreateColumn(band);
                c->setName(QString::fromLatin1(n));
                c->Caption()->setText(caption);
                c->DataBinding()->setValueType(QString::fromLatin1(type));
                c->setVisible(visible);
                if (visible) {
                    c->setWidth(260);
                    c->setOptions({TcxTreeDataOption::tlEditing});
                }
            }
            // The handler lives on after this call, so it captures a copy of the pointer and not
            // the reference parameter G.
            TcxTreeList *self = G;
            G->setOnEditValueChanged([this, self](TcxCustomTreeList *, TcxTreeListColumn *) {
                Guard(QStringLiteral("GridDocsEditValueChanged"), [this, self] { GridDocsEditValueChanged(self); });
            });
        };
        auto buttons = [this](QWidget *Page, QVBoxLayout *V, TcxTreeList *G, TAdvGlowButton *&Add, const char *AddName,
                              TAdvGlowButton *&Del, const char *DelName) {
            auto *h = new QHBoxLayout;
            // The tuples carry the addresses of the button members, because the members are still
            // unset at this point and the loop is what fills them. The connects below rely on the
            // loop having run.
            for (auto [b, n, caption] : {std::tuple{&Add, AddName, QStringLiteral("Добавить")},
                                         std::tuple{&Del, DelName, QStringLiteral("Удалить")}}) {
                *b = new TAdvGlowButton(Page);
                (*b)->setObjectName(QString::fromLatin1(n));
                (*b)->setText(caption);
                (*b)->setAutoDefault(false);
                h->addWidget(*b);
            }
            h->addStretch(1);
            V->addWidget(G, 1);
            V->addLayout(h);
            connect(Add, &QPushButton::clicked, this,
                    [this, G] { Guard(QStringLiteral("AddDocButtonClick"), [this, G] { AddDocButtonClick(G); }); });
            connect(Del, &QPushButton::clicked, this,
                    [this, G] { Guard(QStringLiteral("DeleteDocButtonClick"), [this, G] { DeleteDocButtonClick(G); }); });
        };
        grid(tsEnter, GridMainDocs, "GridMainDocs",
             {{"GridMainDocsIdColumn", QStringLiteral("Код"), "Integer", false},
              {"GridMainDocsDocNameColumn", QStringLiteral("Название документа"), "String", true},
              {"GridMainDocsDescriptionColumn", QStringLiteral("Примечание"), "String", true}});
        // The handler caches the column pointers, so it is set after the columns exist and
        // loaded() is called after the handler is set. The same three steps are repeated for the
        // two medical grids and for the privileges.
        GridMainDocs->setOnLoaded([this](QObject *) { GridMainDocsLoaded(); });
        GridMainDocs->loaded();
        auto *mv = new QVBoxLayout;
        buttons(tsEnter, mv, GridMainDocs, AddMainDocButton, "AddMainDocButton", DeleteMainDocButton,
                "DeleteMainDocButton");
        e->addRow(QStringLiteral("Недостающие документы"), mv);

        auto *medv = new QVBoxLayout(tsMedicine);
        grid(tsMedicine, GridAntro, "GridAntro",
             {{"GridAntroIdAntroColumn", QStringLiteral("idAntro"), "Integer", false},
              {"GridAntroKeyColumn", QStringLiteral("Код"), "Integer", false},
              {"GridAntroNameColumn", QStringLiteral("Параметры"), "String", true},
              {"GridAntroValueColumn", QStringLiteral("Значение"), "String", true}});
        GridAntro->setOnLoaded([this](QObject *) { GridAntroLoaded(); });
        GridAntro->loaded();
        // Needs the pointer that GridAntroLoaded has just cached. The parameter names come from
        // xp_antro and are the same for everyone, so of the two visible columns just the value is
        // left open for editing.
        GridAntroNameColumn->Properties()->setReadOnly(true);
        GridAntroNameColumn->setOptions({});
        medv->addWidget(new QLabel(QStringLiteral("Антропометрические данные"), tsMedicine));
        medv->addWidget(GridAntro, 1);
        grid(tsMedicine, GridMedDocs, "GridMedDocs",
             {{"GridMedDocsIdColumn", QStringLiteral("Код"), "Integer", false},
              {"GridMedDocsDocNameColumn", QStringLiteral("Название документа"), "String", true},
              {"GridMedDocsDescriptionColumn", QStringLiteral("Примечание"), "String", true}});
        GridMedDocs->setOnLoaded([this](QObject *) { GridMedDocsLoaded(); });
        GridMedDocs->loaded();
        medv->addWidget(new QLabel(QStringLiteral("Недостающие медицинские документы"), tsMedicine));
        buttons(tsMedicine, medv, GridMedDocs, AddMedDocButton, "AddMedDocButton", DeleteMedDocButton,
                "DeleteMedDocButton");
    }

    {
        auto *sv = new QVBoxLayout(tsSocial);
        sv->addWidget(new QLabel(QStringLiteral("Медико-психологические характеристики"), tsSocial));
        clbMedicalInfo = new TcxCheckListBox(tsSocial);
        clbMedicalInfo->setObjectName(QStringLiteral("clbMedicalInfo"));
        // The row number of a note is its bit number in i_medicalinfo. LoadMedicalInfo and
        // SaveMedicalInfo rely on the list showing the notes in exactly this order.
        for (const QString &note : ApplicantMedicalNotes()) {
            auto *item = new QListWidgetItem(note, clbMedicalInfo);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
        sv->addWidget(clbMedicalInfo, 1);
    }

    // Privileges page.
    {
        auto *pv = new QVBoxLayout(tsPrivileges);
        PrivilegeGrid = new TcxTreeList(tsPrivileges);
        PrivilegeGrid->setObjectName(QStringLiteral("PrivilegeGrid"));
        TcxTreeListBand *band = PrivilegeGrid->Bands().Add();
        auto column = [&](const char *Name, const QString &Caption, const char *Type) {
            TcxTreeListColumn *c = PrivilegeGrid->CreateColumn(band);
            c->setName(QString::fromLatin1(Name));
            c->Caption()->setText(Caption);
            c->DataBinding()->setValueType(QString::fromLatin1(Type));
            // Privileges are changed through a dialog that writes to the database, so the cells
            // themselves refuse input.
            c->Properties()->setReadOnly(true);
            return c;
        };
        column("PrivilegeIDColumn", QStringLiteral("Код"), "Integer")->setVisible(false);
        column("PrivilegeNameColumn", QStringLiteral("Льгота"), "String")->setWidth(420);
        column("PrivilegeWhoColumn", QStringLiteral("На кого"), "String")->setWidth(160);
        PrivilegeGrid->setOnLoaded([this](QObject *) { PrivilegeGridLoaded(); });
        PrivilegeGrid->loaded();
        pv->addWidget(PrivilegeGrid, 1);
        auto *h = new QHBoxLayout;
        auto button = [&](TAdvGlowButton *&B, const char *Name, const QString &Caption) {
            B = new TAdvGlowButton(tsPrivileges);
            B->setObjectName(QString::fromLatin1(Name));
            B->setText(Caption);
            B->setAutoDefault(false);
            h->addWidget(B);
        };
        button(PrivilegeAddButton, "PrivilegeAddButton", QStringLiteral("Добавить"));
        button(PrivilegeEditButton, "PrivilegeEditButton", QStringLiteral("Изменить"));
        button(PrivilegeDeleteButton, "PrivilegeDeleteButton", QStringLiteral("Удалить"));
        h->addStretch(1);
        pv->addLayout(h);
    }

    // Education page: the institution, the service years, the scans.
    auto *ed = new QFormLayout(tsEducation);
    // The institution's name as the list gives it, or typed in.
    edDU = dbCombo(tsEducation, "edDU", "Child_Edu", {}, false);
    ed->addRow(QStringLiteral("Учебное заведение"), edDU);
    QStringList years;
    // The years are suggestions: both combos are created without Fixed, so a year outside 1970 to
    // 2040 can still be typed.
    for (int y = 1970; y <= 2040; ++y)
        years << QString::number(y);
    officer_level_year_from = dbCombo(tsEducation, "officer_level_year_from", "officer_level_year_from", years, false);
    ed->addRow(QStringLiteral("Офицер с"), officer_level_year_from);
    army_year_from = dbCombo(tsEducation, "army_year_from", "army_year_from", years, false);
    ed->addRow(QStringLiteral("В армии с"), army_year_from);
    {
        auto *w = new QWidget(tsEducation);
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        cxCheckComboLanguages = new TcxCheckComboBox(w);
        cxCheckComboLanguages->setObjectName(QStringLiteral("cxCheckComboLanguages"));
        h->addWidget(cxCheckComboLanguages, 1);
        LangAddButton = new TAdvGlowButton(w);
        LangAddButton->setObjectName(QStringLiteral("LangAddButton"));
        LangAddButton->setText(QStringLiteral("Добавить"));
        LangAddButton->setAutoDefault(false);
        h->addWidget(LangAddButton);
        ed->addRow(QStringLiteral("Иностранные языки"), w);
    }
    auto *suitabilityLeft = new QWidget(tsSuitability);
    auto *su = new QFormLayout(suitabilityLeft);
    EditProfCompetenceDate = new TcxRxDateEdit(tsSuitability);
    EditProfCompetenceDate->setObjectName(QStringLiteral("EditProfCompetenceDate"));
    su->addRow(QStringLiteral("Дата обследования"), EditProfCompetenceDate);
    EditProfCompetenceResult = combo(tsSuitability, "EditProfCompetenceResult");
    // A new result text may be typed in; the save adds it to the list.
    EditProfCompetenceResult->setStyle(TComboBoxStyle::csDropDown);
    su->addRow(QStringLiteral("Результат анализа документов, собеседования и наблюдения"), EditProfCompetenceResult);
    EditProfCompetenceCategory = combo(tsSuitability, "EditProfCompetenceCategory");
    su->addRow(QStringLiteral("Заключение о профессиональной пригодности кандидата"), EditProfCompetenceCategory);
    // textEdited is raised by typing and not by setText, so putting the stored date in while
    // loading does not count as a change by the user.
    connect(EditProfCompetenceDate, &QLineEdit::textEdited, this, [this] {
        if (!Closing && TrackChanges)
            MarkChanged();
    });
    connect(EditProfCompetenceCategory, qOverload<int>(&QComboBox::activated), this, [this] {
        if (!Closing)
            MarkChanged();
    });

    auto *paLayout = new QVBoxLayout(tsParents);
    paLayout->setContentsMargins(0, 0, 0, 0);
    ParentsScrollBox = new QScrollArea(tsParents);
    ParentsScrollBox->setObjectName(QStringLiteral("ParentsScrollBox"));
    ParentsScrollBox->setWidgetResizable(true);
    // Scrolls with the wheel like the main page.
    ParentsScrollBox->setProperty(xp::ScrollsUpAndDownProperty, true);
    paLayout->addWidget(ParentsScrollBox);
    auto *parents = new QWidget(ParentsScrollBox);
    ParentsScrollBox->setWidget(parents);
    auto *pa = new QVBoxLayout(parents);
    // Mother, father and trustee, each under the columns of its prefix.
    struct TParentBlock
    {
        // Prefix starts both the column names and the widget names of a block. With "Mother", the
        // column Work gives the field Mother_Work and the widget edMother_Work, so the three
        // blocks depend on their columns being named alike.
        const char *Prefix;
        QString Title;
        TqdmQuery *Subjects;
        // The address of the member, not its value: the loop below creates the combo and stores it
        // through this pointer for parentDistricts to use later.
        TcxComboBox **District;
        // May be null, and then the block has no birth date row, as for the trustee.
        const char *BirthField;
    };
    const TParentBlock blocks[] = {
        {"Mother", QStringLiteral("Мать"), qryMotherSubjects.get(), &cbMotherDistrict, "mother_birthdate"},
        {"Father", QStringLiteral("Отец"), qryFatherSubjects.get(), &cbFatherDistrict, "father_birthdate"},
        {"Trustee", QStringLiteral("Опекун"), qryTrusteeSubjects.get(), &cbTrusteeDistrict, nullptr}};
    for (const TParentBlock &b : blocks) {
        auto *box = new QGroupBox(b.Title, parents);
        box->setObjectName(QStringLiteral("gb%1").arg(QLatin1String(b.Prefix)));
        auto *form = new QFormLayout(box);
        // Returns a QByteArray by value. Callers take constData() inside the same call expression,
        // in which the temporary is still alive; keeping that pointer for later would leave it
        // dangling.
        const auto name = [&b](const char *Column) {
            return QByteArray("ed") + b.Prefix + '_' + Column;
        };
        const auto column = [&b](const char *Column) { return QByteArray(b.Prefix) + '_' + Column; };
        const auto text = [&](const char *Column, const QString &Caption, int Length) {
            form->addRow(Caption, textEdit(box, name(Column).constData(), column(Column).constData(), Length));
        };
        text("LastName", QStringLiteral("Фамилия"), 255);
        text("FirstName", QStringLiteral("Имя"), 255);
        text("MidName", QStringLiteral("Отчество"), 255);
        if (b.BirthField)
            form->addRow(QStringLiteral("Дата рождения"),
                         dateEdit(box, (QByteArray("ed") + b.BirthField).constData(), b.BirthField));
        text("Work", QStringLiteral("Место работы"), 500);
        form->addRow(QStringLiteral("Субъект РФ"), lookup(box, name("Subject").constData(), column("Subject").constData(),
                                                          b.Subjects, "idsubject", "subject"));
        *b.District = combo(box, (QByteArray("cb") + b.Prefix + "District").constData());
        form->addRow(QStringLiteral("Военный округ"), *b.District);
        text("Arm", QStringLiteral("Вид (род) войск"), 255);
        text("Military_Number", QStringLiteral("Воинская часть"), 50);
        form->addRow(QStringLiteral("Воинское звание"),
                     lookup(box, name("Military_Rank").constData(), column("Military_Rank").constData(), qryRanks.get(),
                            "id_mil_rank", "name"));
        text("Military_Pos", QStringLiteral("Должность"), 255);
        text("Military_Long", QStringLiteral("Выслуга лет"), 3);
        pa->addWidget(box);
    }
    pa->addStretch(1);
    // The district lists are unbound: their keys go to the columns on save.
    for (TcxComboBox *d : {cbMotherDistrict, cbFatherDistrict, cbTrusteeDistrict})
        connect(d, qOverload<int>(&QComboBox::activated), this, [this] {
            if (!Closing && TrackChanges)
                MarkChanged();
        });
    parents->setMinimumHeight(900);
    buildRecordPages(g, e, suitabilityLeft);

    // Handlers.
    auto guarded = [this](const char *Label, std::function<void()> F) {
        return [this, Label, F] { Guard(QString::fromLatin1(Label), F); };
    };
    edtStudyYear->setOnChange([this](QObject *) {
        Guard(QStringLiteral("edtStudyYearPropertiesEditValueChanged"), [this] { edtStudyYearPropertiesEditValueChanged(); });
    });
    // The sex narrows the same lists as the year does, because the plan conditions look at the
    // number of places for women. That is why both controls share one handler.
    SexEdit->setOnChange([this](QObject *) {
        Guard(QStringLiteral("edtStudyYearPropertiesEditValueChanged"), [this] { edtStudyYearPropertiesEditValueChanged(); });
    });
    // currentIndexChanged also fires when code changes the selection. Refills of these lists are
    // therefore done under a QSignalBlocker, or one refill would set off the next.
    connect(cbFaculty, qOverload<int>(&QComboBox::currentIndexChanged), this,
            guarded("cbFacultyChange", [this] { cbFacultyChange(); }));
    connect(cbEducationLevel, qOverload<int>(&QComboBox::currentIndexChanged), this,
            guarded("cbEducationLevelChange", [this] { cbEducationLevelChange(); }));
    // Order matters: cbTrainDirChange remembers the direction and refills the professions, and
    // only then are the group numbers read, since they depend on the profession that is selected
    // after the refill.
    connect(cbTrainDir, qOverload<int>(&QComboBox::currentIndexChanged), this, guarded("cbTrainDirChange", [this] {
                cbTrainDirChange();
                cbTrainDircxComboBoxPropertiesChange();
            }));
    // The key is remembered and the officers' rows are rebuilt first; the list of groups is then
    // read for the new profession.
    connect(cbMilProf, qOverload<int>(&QComboBox::currentIndexChanged), this, guarded("cbMilProfChange", [this] {
                cbMilProfChange();
                cbMilProfcxComboBoxPropertiesChange();
            }));
    connect(chbAllFaculties, &QCheckBox::stateChanged, this,
            guarded("chbAllFacultiesChange", [this] { chbAllFacultiesChange(); }));
    connect(edGroupNo, &QComboBox::editTextChanged, this, guarded("edGroupNoChange", [this] { edGroupNoChange(); }));
    connect(edIndividualProgress, &QLineEdit::textChanged, this,
            guarded("cxDBTextEditIndividualProgressPropertiesChange",
                    [this] { cxDBTextEditIndividualProgressPropertiesChange(); }));
    connect(cbShowEGE, &QCheckBox::stateChanged, this, guarded("cbShowEGEChange", [this] { cbShowEGEChange(); }));
    connect(cbShowOfficerGrades, &QCheckBox::stateChanged, this,
            guarded("cbShowOfficerGradesChange", [this] { cbShowOfficerGradesChange(); }));
    connect(cbPreparationLevel, qOverload<int>(&QComboBox::currentIndexChanged), this,
            guarded("cbPreparationLevelcxComboBoxPropertiesChange",
                    [this] { cbPreparationLevelcxComboBoxPropertiesChange(); }));
    connect(sbAdvantageSelect, &QPushButton::clicked, this,
            guarded("sbAdvantageSelectClick", [this] { sbAdvantageSelectClick(); }));
    connect(LangAddButton, &QPushButton::clicked, this, guarded("LangAddButtonClick", [this] { LangAddButtonClick(); }));
    connect(PrivilegeAddButton, &QPushButton::clicked, this,
            guarded("PrivilegeAddButtonClick", [this] { PrivilegeAddButtonClick(); }));
    connect(PrivilegeEditButton, &QPushButton::clicked, this,
            guarded("PrivilegeEditButtonClick", [this] { PrivilegeEditButtonClick(); }));
    connect(PrivilegeDeleteButton, &QPushButton::clicked, this,
            guarded("PrivilegeDeleteButtonClick", [this] { PrivilegeDeleteButtonClick(); }));
    // The slots follow their fields, whoever sets them.
    connect(DataSource, &TDataSource::dataChange, this, [this](TField *F) {
        Guard(QStringLiteral("DataSourceDataChange"), [this, F] { dataFieldChanged(F); });
    });
    installWheelFilters();
    resize(820, 680);
}

// Opens a query or reopens it with other SQL. The object stays the same, so data sources that
// point to it remain valid. The connection is taken from the data module at this moment, which is
// why FormCreate gives up first when there is no data module.
void TxpApplicantEditForm::openLookup(TqdmQuery &Query, const QString &SQL)
{
    Query.Close();
    Query.SetConnection(dataModule().qdmConnection());
    Query.SetSQL(SQL);
    Query.Open();
}

// The one place that ties each district list to its column. LoadData and SaveData both walk it, so
// a district is read from and written to the same field.
std::array<std::pair<TcxComboBox *, const char *>, 3> TxpApplicantEditForm::parentDistricts() const
{
    return {{{cbMotherDistrict, "Mother_Military_District"},
             {cbFatherDistrict, "Father_Military_District"},
             {cbTrusteeDistrict, "Trustee_Military_District"}}};
}

// Key 0 with an empty text is the entry for "no district". Index -1 is something else, namely
// nothing selected, and SaveData tells them apart: key 0 clears the column, -1 leaves the stored
// value alone. The districts query must already be open.
void TxpApplicantEditForm::fillDistricts(TcxComboBox *Box)
{
    Box->clear();
    AddComboItem(Box, 0, QString());
    for (qryMilitaryDistricts->First(); !qryMilitaryDistricts->Eof(); qryMilitaryDistricts->Next())
        AddComboItem(Box, qryMilitaryDistricts->Fields()[0]->AsLargeInt(), qryMilitaryDistricts->Fields()[1]->AsString());
    Box->setCurrentIndex(-1);
}

void TxpApplicantEditForm::FormCreate()
{
    TxpEditForm::FormCreate();
    // Everything below reads from the database through the data module, so without one the lists
    // stay empty and the queries closed.
    if (!xpDataModule())
        return;
    // 1. The lookup lists.
    const QString subjects = QStringLiteral("select idsubject, subject from xp_subjects order by subject");
    for (TqdmQuery *q : {qrySubjects.get(), qryMotherSubjects.get(), qryFatherSubjects.get(), qryTrusteeSubjects.get()})
        openLookup(*q, subjects);
    // Country 1 is sorted to the top. It is also the key that applicantPlanCondition treats as not
    // foreign.
    openLookup(*qryCountries,
               QStringLiteral("select idcountry, name from xp_countries order by case when idcountry = 1 then 0 else 1 "
                              "end, name"));
    openLookup(*qryNationality, QStringLiteral("select o.idokin, n.name_male as name from nationality n join okin o on "
                                               "o.code = n.code and o.idrazdel = 3 order by n.name_male"));
    openLookup(*qryCommissariat, QStringLiteral("select mcid, name, region from militarycommissariat order by name"));
    openLookup(*qryCommissariatDep,
               QStringLiteral("select idclient, name from xp_clients where is_commisariat order by name"));
    openLookup(*qryCauseFailure,
               QStringLiteral("select id, name from svo_codes where razdel_code = '790034' order by name"));
    // The blank row carries ord 0 and the real causes ord 1, so it stays on top whatever the names
    // are. It appears here and not in qryCauseFailure.
    openLookup(*qryCauseFailureEmpty, QStringLiteral("select 0 as id, '' as name, ''::varchar as shortname, 0 as ord union all "
                                                     "select id, name, shortname, 1 from svo_codes where razdel_code = "
                                                     "'790034' order by ord, name"));
    openLookup(*qryBasisOfLearning,
               QStringLiteral("select id, name from svo_codes where razdel_code = '790002' order by name"));
    openLookup(*qryOrderPositions,
               QStringLiteral("select id, name from svo_codes where razdel_code = '790056' order by name"));
    openLookup(*qryRanks, QStringLiteral("select id_mil_rank, name from military_rank order by name"));
    openLookup(*qryStudyYears, QStringLiteral("select sy.syid, sy.name from studyyears sy left join school_year s on "
                                              "s.xp_key = sy.school_year order by s.begdate desc nulls last, sy.name"));
    openLookup(*qryRightToEnter, QStringLiteral("select 0 as id, 'Нет' as name, 0 as ord union all select id_right, "
                                                "name_right, 1 from right_to_enter order by ord, name"));
    // Merges two tables into one list. Keys from applicant_advantage are negated so that they
    // cannot collide with those of advantage_to_enter. The two placeholders let an archived entry
    // through by its id: FormShow fills them with the stored value and its negation, so a stored
    // -7 keeps row 7 of the second table. Zeros, as here, let no particular row through.
    m_advantageSQL = QStringLiteral(
        "select 0 as id, 'Нет' as name, 0 as ord union all "
        "select id_advantage, name_advantage, 1 from advantage_to_enter where coalesce(archive, 0) = 0 or id_advantage "
        "= %d union all "
        "select -id_advantage, name_advantage, 1 from applicant_advantage where coalesce(archive, 0) = 0 or "
        "id_advantage = %d order by ord, name");
    openLookup(*qryAdvantageToEnter, xp::format(m_advantageSQL, {0, 0}));
    openLookup(*qryMilitaryDistricts, ApplicantMilitaryDistrictSQL());
    // Opens the four discipline lists in full. RequeryStateExamDisciplines narrows them once a row
    // is there, leaving out what the other slots already hold.
    for (auto &q : qryCourses)
        openLookup(*q, ApplicantCoursesSQL + QStringLiteral(" ORDER BY   sort_order, name "));
    // 2. The scan zoom.
    cbScanSize->clear();
    AddComboItem(cbScanSize, 0, QStringLiteral("По размеру"));
    // The key is the zoom in percent; key 0, added before, stands for fitting the scan to its
    // size.
    for (int v : {25, 50, 75, 100})
        AddComboItem(cbScanSize, v, QStringLiteral("%1%").arg(v));
    cbScanSize->setCurrentIndex(0);
    // 3. Professional suitability.
    {
        EditProfCompetenceResult->SetEventsLocked(true, false);
        EditProfCompetenceCategory->SetEventsLocked(true, false);
        // Unlocks on the way out of the block even when one of the queries throws; otherwise both
        // lists would stay deaf to the user.
        const auto unlock = qScopeGuard([this] {
            EditProfCompetenceResult->SetEventsLocked(false, false);
            EditProfCompetenceCategory->SetEventsLocked(false, false);
        });
        dataModule().FillComboFromSQL(
            EditProfCompetenceResult,
            QStringLiteral("select id, long_value from xp_applicant_prof_competence_result where long_value<>'' order by "
                           "long_value;"),
            false, false);
        EditProfCompetenceCategory->clear();
        AddComboItem(EditProfCompetenceCategory, 0, QString());
        for (int i = 1; i <= 4; ++i)
            AddComboItem(EditProfCompetenceCategory, i, QStringLiteral("%1 категория").arg(i));
        EditProfCompetenceCategory->setCurrentIndex(0);
    }
    // 4. Institutions, specialisations, preparation levels.
    dataModule().FillComboFromSQL(edDU, QStringLiteral("select idclient, name from xp_clients where isdu"), false, false);
    // Keyed by mpid like cbMilProf, so the specialisation of a profession is found by selecting
    // the same key in this list.
    dataModule().FillComboFromSQL(cbMilSpec, QStringLiteral("SELECT mpid, specialization FROM MilitaryProfession; "), false,
                                  false);
    dataModule().FillComboFromSQL(cbPreparationLevel,
                                  QStringLiteral("SELECT idpreparationlevel, title FROM preparation_level ORDER BY order_lvl; "),
                                  false, false);
    // 5. The parents' districts.
    for (TcxComboBox *b : {cbMotherDistrict, cbFatherDistrict, cbTrusteeDistrict})
        fillDistricts(b);
    // 6. The education levels, once.
    {
        // Keeps cbEducationLevelChange from running while the list is filled. The list is not
        // refilled later; LoadData just selects the stored key in it.
        const QSignalBlocker block(cbEducationLevel);
        dataModule().FillComboFromSQL(
            cbEducationLevel,
            QStringLiteral("select idokin, name from okin o where o.idokin IN (1675, 1676, 1677, 2562, 1678, 1681, 2566) "
                           "order by o.code;"),
            false, false);
    }
    // 7.
    ScanFileList = std::make_unique<QStringList>();
}

// What needs to exist before loading stands above the base call, what needs the loaded row stands
// below it. Moving the advantage list, the privileges or the preparation level above the base call
// would make them read a row that is not there yet.
void TxpApplicantEditForm::FormShow()
{
    // 1.-2.
    PageControl->setCurrentWidget(tsMain);
    MainScrollBox->verticalScrollBar()->setValue(0);
    PageControl->setTabVisible(PageControl->indexOf(tsMedicine), false);
    // New lists at every showing, so that keys edited in an earlier showing do not turn into
    // updates for this applicant. They hold the keys of rows whose cells were edited, and the save
    // issues an UPDATE for just those.
    AntroChangeList = std::make_unique<QStringList>();
    MainDocsChangeList = std::make_unique<QStringList>();
    MedDocsChangeList = std::make_unique<QStringList>();
    // 3. NewData or LoadData, the rights and the read-only state.
    TxpEditForm::FormShow();
    // 4. An archived advantage still shows when it is the applicant's.
    const int advantage = rowInt("advantage_to_enter");
    {
        // Reopening the query touches a bound control; with its signals blocked this does not pass
        // for a choice by the user.
        const QSignalBlocker block(edtAdvantageToEnter);
        openLookup(*qryAdvantageToEnter, xp::format(m_advantageSQL, {advantage, -advantage}));
    }
    // 5.-6.
    const bool editable = !Table->ReadOnly;
    cxCheckComboLanguages->setEnabled(editable);
    LangAddButton->setEnabled(editable);
    cbRefusalReasons->setEnabled(editable);
    for (TAdvGlowButton *b : {PrivilegeAddButton, PrivilegeEditButton, PrivilegeDeleteButton, AddMainDocButton,
                              DeleteMainDocButton, AddMedDocButton, DeleteMedDocButton})
        b->setEnabled(editable);
    if (editable) {
        // The grid can open the dialogs by itself, so disabling the buttons is not enough for a
        // read-only record. The callbacks are set for an editable one and removed otherwise, each
        // time the form is shown.
        PrivilegeGrid->setOnCallAddForm(
            [this](QObject *) { Guard(QStringLiteral("PrivilegeAddButtonClick"), [this] { PrivilegeAddButtonClick(); }); });
        PrivilegeGrid->setOnCallEditForm(
            [this](QObject *) { Guard(QStringLiteral("PrivilegeEditButtonClick"), [this] { PrivilegeEditButtonClick(); }); });
    } else {
        PrivilegeGrid->setOnCallAddForm(nullptr);
        PrivilegeGrid->setOnCallEditForm(nullptr);
    }
    LoadPrivileges();
    LoadAntro();
    btGetDataFromCard->setEnabled(!Table->ReadOnly);
    UpdateAdmissionControls();
    // The preparation level is not a column of the applicant. It is looked up from edu_program,
    // and -1 stands for a programme that is not found, in which case nothing is selected.
    const int level = xp::sqlInt(
        xp::format(QStringLiteral("select preparation_level from preparation_structure where ps_id = %d"),
                   {rowInt("edu_program")}),
        -1);
    if (level < 0 || !SelectComboByKey(cbPreparationLevel, level))
        cbPreparationLevel->setCurrentIndex(-1);
    // Called by hand because currentIndexChanged is not raised when the index stays as it was.
    // With no level found it may go from -1 to -1, and the grade blocks would keep the state of
    // the form's creation.
    cbPreparationLevelcxComboBoxPropertiesChange();
    ShowState();
}

void TxpApplicantEditForm::SetAccess()
{
    TxpEditForm::SetAccess();
}

// Default is returned for a closed table, an unknown field and NULL alike. With the usual default
// of 0 a caller cannot tell NULL from a stored 0, so keys are tested with "> 0".
int TxpApplicantEditForm::rowInt(const char *Field, int Default) const
{
    if (!Table->Active())
        return Default;
    const TField *f = Table->FindField(QString::fromLatin1(Field));
    return f && !f->IsNull() ? f->AsInteger() : Default;
}

// Checked before writing to a field: assigning a value needs the table in edit or insert state.
// Handlers either give up when it is false or call Table->Edit() first.
bool TxpApplicantEditForm::isEditingRow() const
{
    return Table->Active() && (Table->State() == dsEdit || Table->State() == dsInsert);
}

// Fills a new row in layers: fixed defaults first, then the filters of the list the form was
// opened from, then the data of a person to copy. A later layer overwrites an earlier one. The
// programme lists are filled after the filters, because they reselect the remembered faculty.
void TxpApplicantEditForm::NewData()
{
    // 1.
    TxpEditForm::NewData();
    // Privileges are stored at once under the applicant's key, without waiting for the save, so
    // the page stays out of sight for an applicant that has no stored row.
    PageControl->setTabVisible(PageControl->indexOf(tsPrivileges), false);
    if (!isEditingRow())
        return;
    auto field = [this](const char *Name) { return Table->FieldByName(QString::fromLatin1(Name)); };
    // 2. Defaults.
    field("mil_reserve")->SetAsBoolean(false);
    field("right_to_enter")->SetAsInteger(0);
    field("advantage_to_enter")->SetAsInteger(0);
    field("date")->SetAsDateTime(xp::now());
    field("Child_Class")->SetAsInteger(1);
    field("Sex")->SetAsString(QStringLiteral("мужской"));
    field("Category")->SetAsString(QStringLiteral("Полные семьи"));
    // The default country is found by its name and not by a fixed key; if several rows carry the
    // name, the lowest id is taken. Nationality and basis of learning below are found the same
    // way.
    field("idcountry")->SetAsVariant(
        xp::sqlValue(QStringLiteral("select idcountry from xp_countries where name = 'Россия' order by idcountry limit 1")));
    field("nationality")->SetAsVariant(
        xp::sqlValue(QStringLiteral("select o.idokin from nationality n join okin o on o.code = n.code and o.idrazdel = 3 "
                                    "where n.name_male = 'русский' order by o.idokin limit 1")));
    field("basis_of_learning")->SetAsVariant(xp::sqlValue(
        QStringLiteral("select id from svo_codes where razdel_code = '790002' and name = 'Бюджетная' order by id limit 1")));
    // 3. The list of applicants seeds the row from its filters.
    if (auto *list = dynamic_cast<IxpApplicantListFilters *>(Owner())) {
        int year = list->ApplicantFilterYear();
        // Without a year in the filter, the study year whose school year begins in the current
        // calendar year is used: in 2030 that is one with begdate in 2030. If there is none the
        // field is cleared, and ValidateData will ask for the year.
        if (year <= 0)
            year = xp::sqlInt(xp::format(QStringLiteral("select st.syid from studyyears st join school_year sy on "
                                                        "sy.xp_key = st.school_year where extract(year from sy.begdate) = "
                                                        "%d order by st.syid limit 1"),
                                         {xp::today().year()}),
                              0);
        if (year > 0)
            field("studyyear")->SetAsInteger(year);
        else
            field("studyyear")->Clear();
        field("edu_program")->SetAsInteger(list->ApplicantFilterProgramme());
        if (list->ApplicantFilterFaculty() > 0)
            field("faculty")->SetAsInteger(list->ApplicantFilterFaculty());
        else
            field("faculty")->Clear();
        // Only a text of the record's own list is stored ("Все" is none).
        const QString category = list->ApplicantFilterCategory();
        if (ApplicantCategories().contains(category))
            field("category_aplicant")->SetAsString(category);
    }
    // The faculty may have come from the filter and is kept so that FillFaculties can select it.
    // The other three start at 0, which the fill queries read as "no restriction" and
    // applicantReselect as "select nothing".
    Remember(cbFaculty, rowInt("faculty"));
    Remember(cbEducationLevel, 0);
    Remember(cbTrainDir, 0);
    Remember(cbMilProf, 0);
    // 4.
    LoadScans(-1, QString());
    LoadLanguages();
    LoadProfCompetence();
    LoadMedicalInfo();
    RequeryStateExamDisciplines();
    // 5. The first fill: edu_program is a programme key, not an education
    // level, so the first fill takes any level (0).
    const int year = rowInt("studyyear");
    // Country 1 makes the plan condition skip the test for foreign places, so the first lists are
    // not narrowed by it.
    FillFaculties(year, 1, QString());
    FillTrainingDirections(year, rowInt("faculty"), 1, 0, QString());
    FillMilitaryProfessions(year, rowInt("faculty"), 1, 0, 0, QString());
    // 6.
    const int mid = getParam(QStringLiteral("CopyMID"));
    if (mid > 0) {
        // Kept in the member until a save succeeds. The fields are copied now, but the records
        // that hang on the person need the applicant's ID, so SaveData copies them after the row
        // is posted.
        CopyMID = mid;
        CopyFromPersonalFile(mid);
        field("old_mid")->SetAsInteger(mid);
    }
}

// Swaps two pairs of controls that take each other's place: the average grade for secondary
// vocational education, the points for individual progress for everything else. Decides by the
// caption of the level, not by its key.
void TxpApplicantEditForm::showGradeAvgFor(const QString &LevelText)
{
    const bool avg = LevelText == ApplicantSecondaryVocational;
    lblGradeAvg->setVisible(avg);
    edGradeAvg->setVisible(avg);
    lblIndividualProgress->setVisible(!avg);
    edIndividualProgress->setVisible(!avg);
}

// The order of the steps carries dependencies: keys are remembered before the lists are filled,
// the officers' rows are opened by the plan before their grades are loaded, and the groups are
// read after profession and level are selected. The base class reads the row first; without an
// open table nothing else is done.
void TxpApplicantEditForm::LoadData()
{
    TxpEditForm::LoadData();
    if (!Table->Active())
        return;
    auto field = [this](const char *Name) { return Table->FieldByName(QString::fromLatin1(Name)); };
    // 1.
    if (field("mil_reserve")->IsNull()) {
        // A NULL reserve flag is shown as not ticked. Blocked, because this is just how the value
        // is displayed and not an edit.
        const QSignalBlocker block(chbMilReserve);
        chbMilReserve->setChecked(false);
    }
    edINILA->SetText(field("INILA")->AsString());
    edINN->SetText(field("INN")->AsString());
    // Reads the texts back from the controls, so it has to follow the SetText calls for both
    // numbers.
    ShowStoredValueMarks();
    // NULL becomes key 0 and selects the blank entry. A key that the list does not offer, such as
    // an archived district, leaves index -1, which SaveData takes as "do not touch the column".
    for (const auto &[box, column] : parentDistricts())
        if (!SelectComboByKey(box, rowInt(column)))
            box->setCurrentIndex(-1);
    edtRightToEnter->setEnabled(rowInt("right_to_enter") > 0);
    // 2. A personal file made by enrolment locks "Зачислен".
    LoadLanguages();
    LoadNeedDocs(GridMainDocs, 0);
    LoadNeedDocs(GridMedDocs, 1);
    if (rowInt("IsStudent") == 1) {
        const int files = xp::sqlInt(
            xp::format(QStringLiteral("select count(*) from xp_personal_file where applicantid = %d"), {rowInt("xp_key")}), 0);
        // The box stays usable while no personal file refers to the applicant.
        chbIsStudent->setEnabled(files == 0);
    }
    // 3.
    LoadScans(rowInt("xp_key"), QString());
    LoadProfCompetence();
    // 4.
    {
        // Keeps EGEDiscPropertiesChange from refilling the other slots while the four lists are
        // being reopened one after another. The scope guard drops the flag even if a query throws.
        DisciplineRequery = true;
        const auto done = qScopeGuard([this] { DisciplineRequery = false; });
        RequeryStateExamDisciplines();
        Remember(cbFaculty, rowInt("faculty"));
        Remember(cbEducationLevel, rowInt("education_level"));
        Remember(cbTrainDir, rowInt("training_direct"));
        Remember(cbMilProf, rowInt("MilitaryProfession"));
        const int year = rowInt("studyyear");
        const int country = rowInt("idcountry");
        const QString sex = SexEdit->currentText();
        // The four keys were remembered just above and steer both the filters and the reselection.
        // The fill queries also let the remembered key through when the plan no longer covers it,
        // so an older record keeps showing its own programme.
        FillFaculties(year, country, sex);
        {
            const QSignalBlocker block(cbEducationLevel);
            if (!SelectComboByKey(cbEducationLevel, RememberedKey(cbEducationLevel)))
                cbEducationLevel->setCurrentIndex(-1);
        }
        FillTrainingDirections(year, int(RememberedKey(cbFaculty)), country, int(RememberedKey(cbEducationLevel)), sex);
        FillMilitaryProfessions(year, int(RememberedKey(cbFaculty)), country, int(RememberedKey(cbEducationLevel)),
                                int(RememberedKey(cbTrainDir)), sex);
        const QSignalBlocker block(cbMilSpec);
        SelectComboByKey(cbMilSpec, RememberedKey(cbMilProf));
        LoadSocialProfile();
    }
    // 5.
    FillCommissariats();
    // 6.
    LastIndividualProgress = field("child_mark_individual_progress")->AsString();
    // The field is not bound, so the number is formatted here with two decimals: 4.5 is shown as
    // 4.5 with a trailing zero. NULL gives an empty box, which the save turns into NULL again and
    // not into a grade of 0.
    edGradeAvg->setText(field("grade_avg")->IsNull()
                            ? QString()
                            : xp::floatToStrF(field("grade_avg")->AsFloat(), xp::TFloatFormat::ffFixed, 3, 2));
    // 7.
    FillOfficerDisciplineLists();
    ResetOfficerTotals();
    ApplyOfficerDisciplines(rowInt("studyyear"), Table->FieldByName(u"MilitaryProfession")->AsVariant());
    LoadOfficerGrades();
    {
        const QSignalBlocker block(cbMilSpec);
        SelectComboByKey(cbMilSpec, RememberedKey(cbMilProf));
    }
    FillGroupNumbers();
    // 8.
    showGradeAvgFor(cbEducationLevel->currentText());
    LoadMedicalInfo();
    ShowState();
    // A stored previous passport shows its block.
    const bool old = !field("olddocumentwhengive")->IsNull();
    // setChecked does not raise clicked, so the handler is called by hand. The comparison matters
    // because the handler adds or takes 90 from the page range at each call; running it without a
    // real change of state would make the range drift.
    if (CheckBoxOldPasport->isChecked() != old) {
        CheckBoxOldPasport->setChecked(old);
        CheckBoxOldPasportClick();
    }
}

// Shows the message, brings up the page and only then sets the focus, since a control on a page
// that is not current cannot show it. Callers whose control lies on another page switch to that
// page themselves and pass false for MainPage.
void TxpApplicantEditForm::fail(QWidget *Focus, const QString &Message, bool MainPage)
{
    ShowWarning(Message);
    if (MainPage)
        PageControl->setCurrentWidget(tsMain);
    if (Focus)
        Focus->setFocus();
}

QString ApplicantInstitutionMessage()
{
    // The limit is written into the text and is not taken from ApplicantInstitutionLimit, so the
    // two have to be changed together.
    return QStringLiteral("Наименование учебного заведения длиннее 255 символов");
}

// Marks stored values that would not pass the checks and keeps the two numbers as they were first
// shown. ValidateData compares with those copies: a wrong ИНН that was already stored can be saved
// again, while one typed now is refused.
void TxpApplicantEditForm::ShowStoredValueMarks()
{
    m_shownInn = xp::numberEditText(edINN);
    m_shownSnils = xp::numberEditText(edINILA);
    xp::markInvalidValue(edINN, xp::innValid(m_shownInn) ? QString() : QStringLiteral("ИНН указан неправильно"));
    xp::markInvalidValue(edINILA, xp::snilsValid(m_shownSnils) ? QString() : QStringLiteral("СНИЛС указан неправильно"));
    xp::markInvalidValue(MIdNEdit, IsTwelveDigits(MIdNEdit->text()) ? QString() : QStringLiteral("Некорректный ВИН"));
    xp::markInvalidValue(edDU, edDU->currentText().size() > ApplicantInstitutionLimit ? ApplicantInstitutionMessage()
                                                                                        : QString());
}

// Stops at the first failure, shows it and puts the focus on the control. Cheap checks of the
// controls come first, then the question about age, and the check that queries the database for
// the group comes last. Fields are read here but not written; that is left to SaveData.
bool TxpApplicantEditForm::ValidateData()
{
    // 1.
    if (!TxpEditForm::ValidateData())
        return false;
    // 2.
    if (LastNameEdit->text().trimmed().isEmpty()) {
        fail(LastNameEdit, QStringLiteral("Укажите фамилию."));
        return false;
    }
    // 3.
    if (Photo->HasPicture() && ApplicantPhotoSize(Photo->Picture(), Photo->PictureFormat()) > ApplicantPhotoLimit) {
        ShowWarning(QStringLiteral("Размер изображения слишком большой."));
        return false;
    }
    // 4.
    if (Table->FieldByName(u"studyyear")->IsNull()) {
        fail(edtStudyYear, QStringLiteral("Укажите год набора."));
        return false;
    }
    // 5.-7.
    if (categoryapplicantedit->currentIndex() < 0) {
        fail(categoryapplicantedit, QStringLiteral("Укажите категорию кандидата."));
        return false;
    }
    if (cbEducationLevel->currentIndex() < 0) {
        fail(cbEducationLevel, QStringLiteral("Укажите уровень образования"));
        return false;
    }
    if (SexEdit->currentIndex() < 0) {
        fail(SexEdit, QStringLiteral("Укажите пол кандидата."));
        return false;
    }
    // 8.-9.
    const QDate shown = BirthDayEdit->Date();
    if (!shown.isValid() || shown < QDate(1900, 1, 9)) {
        fail(BirthDayEdit, QStringLiteral("Укажите дату рождения."));
        return false;
    }
    const TField *birth = Table->FieldByName(u"Child_Birth");
    if (birth->IsNull()) {
        fail(BirthDayEdit, QStringLiteral("Задайте дату рождения"));
        return false;
    }
    // 10.-11.
    const int age = ApplicantAgeYears(birth->AsDateTime().date(), xp::now());
    if (age < 16) {
        fail(BirthDayEdit, QStringLiteral("Возраст курсанта менее 16 лет"));
        return false;
    }
    if (age > 50) {
        fail(BirthDayEdit, QStringLiteral("Возраст курсанта более 50 лет"));
        return false;
    }
    const QString question = ApplicantAgeQuestion(age, categoryapplicantedit->currentText());
    if (!question.isEmpty() && !ConfirmYesNo(question))
        return false;
    // The number the learner's file accepts, so that the enrolment keeps it.
    if (!IsTwelveDigits(MIdNEdit->text())) {
        fail(MIdNEdit, QStringLiteral("Некорректный ВИН"));
        return false;
    }
    // ИНН and СНИЛС as the learner's file checks them: a stored number left
    // as it was does not stop the save, the enrolment names it.
    const QString inn = xp::numberEditText(edINN), snils = xp::numberEditText(edINILA);
    if (inn != m_shownInn && !xp::innValid(inn)) {
        fail(edINN, QStringLiteral("ИНН указан неправильно"));
        return false;
    }
    if (snils != m_shownSnils && !xp::snilsValid(snils)) {
        fail(edINILA, QStringLiteral("СНИЛС указан неправильно"));
        return false;
    }
    if (edDU->currentText().size() > ApplicantInstitutionLimit) {
        // The institution stands on the education page, so that page is opened here and fail is
        // told not to return to the main one.
        PageControl->setCurrentWidget(tsEducation);
        fail(edDU, ApplicantInstitutionMessage(), false);
        return false;
    }
    // 12.
    const qint64 preparation = GetSelectedKey(cbPreparationLevel, -1);
    if (preparation != 1 && preparation != 4) {
        if (!CheckStateExamDisciplines() || !CheckStateExamRange())
            return false;
    }
    // 13.
    return CheckGroupLevel();
}

// Counts the applicants of the year that already have a number and whose surname begins with a
// letter of the same code, and adds one. With code 5 and 11 such applicants the result is "05012".
// Returns an empty string for a blank surname or a letter that letter2regnum gives no code for;
// SaveData then leaves the number empty.
QString TxpApplicantEditForm::NextRegistrationNumber(const QString &LastName, int StudyYear)
{
    const QString trimmed = LastName.trimmed();
    if (trimmed.isEmpty())
        return QString();
    // The first letter goes into the statement as a quoted literal, twice: %1:s is used for the
    // code and for the comparison, %0:d for the year.
    const QString letter = SqlStringLiteral(trimmed.left(1));
    const auto q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT letter2regnum(%1:s) as code, count(*)+1 as num from xp_applicant where   studyyear=%0:d    "
                       "and pers_file_nr<>''   and  letter2regnum(left(trim(child_lastname),1)) = letter2regnum(%1:s)"),
        {StudyYear, letter}));
    if (q->Eof() || q->FieldByName(u"code")->IsNull())
        return QString();
    return ApplicantRegistrationNumber(q->FieldByName(u"code")->AsInteger(), q->FieldByName(u"num")->AsInteger());
}

// First brings all unbound values into the fields, then writes in one transaction. The conversion
// that can throw, the average grade, is done near the top, before any statement changes the
// database. What is computed later depends on earlier fields: the group needs the programme, and
// the number in the group needs the group.
void TxpApplicantEditForm::SaveData()
{
    auto field = [this](const char *Name) { return Table->FieldByName(QString::fromLatin1(Name)); };
    if (!isEditingRow())
        Table->Edit();
    // 1.
    TField *date = field("date");
    // 30 December 1899 is day 0 of the Delphi date type, so a date at or before it is taken for an
    // unset one and replaced by the current moment.
    if (date->IsNull() || date->AsDateTime().date() <= QDate(1899, 12, 30))
        date->SetAsDateTime(xp::now());
    // 2. A text that is no number stops here, before anything is written.
    const QString avgText = edGradeAvg->text().trimmed();
    if (avgText.isEmpty()) {
        field("grade_avg")->Clear();
    } else {
        field("grade_avg")->SetAsFloat(xp::strToFloat(avgText));
    }
    // 3.
    if (applicantEmptyField(field("pers_file_nr"))) {
        const QString number = NextRegistrationNumber(LastNameEdit->text(), rowInt("studyyear"));
        if (number.isEmpty())
            field("pers_file_nr")->Clear();
        else
            field("pers_file_nr")->SetAsString(number);
    }
    // 4. The medical notes and the state from their lists; an empty grade is no grade.
    SaveMedicalInfo();
    SaveSocialProfile();
    for (TcxDBTextEdit *e : GradeEdits)
        if (e->text().trimmed().isEmpty())
            field(e->DataField().toLatin1().constData())->Clear();
    if (edPortfolioGrade->text().trimmed().isEmpty())
        field("portfoliograde")->Clear();
    // 5. The programme from the choice lists.
    auto setKey = [&](const char *Name, qint64 Key) { field(Name)->SetAsLargeInt(Key); };
    setKey("faculty", RememberedKey(cbFaculty));
    setKey("education_level", RememberedKey(cbEducationLevel));
    setKey("training_direct", RememberedKey(cbTrainDir));
    setKey("MilitaryProfession", RememberedKey(cbMilProf));
    // edu_program is not chosen anywhere on the form: it follows from the direction to which the
    // military profession belongs. A profession that is not found gives 0.
    field("edu_program")->SetAsInteger(xp::sqlInt(
        xp::format(QStringLiteral("select ed.program_level from militaryprofession mp join edu_direction ed on "
                                  "ed.edu_direct_id=mp.edu_direct_id where mp.mpid=%d"),
                   {RememberedKey(cbMilProf)}),
        0));
    // 6.-8.
    field("INILA")->SetAsString(xp::numberEditText(edINILA));
    field("INN")->SetAsString(xp::numberEditText(edINN));
    for (const auto &[box, column] : parentDistricts()) {
        // A stored district the list no longer offers (archived) stays.
        if (box->currentIndex() < 0)
            continue;
        const qint64 district = GetSelectedKey(box, 0);
        if (district > 0)
            field(column)->SetAsLargeInt(district);
        else
            field(column)->Clear();
    }
    Modified = true;
    for (const char *n : {"Child_LastName", "Child_FirstName", "Child_MidName"})
        if (!field(n)->IsNull())
            field(n)->SetAsString(field(n)->AsString().trimmed());
    // 9. The entrance group, unless one is typed in.
    if (edGroupNo->currentText().trimmed().isEmpty() && rowInt("training_direct") > 0) {
        const QVariant group = xp::sqlValue(xp::format(
            QStringLiteral("select xp_f_get_new_applicant_group_nr(%s, %d, %d, %s, %s, %d) "),
            {SqlStringLiteral(field("Sex")->AsString()), rowInt("studyyear"), rowInt("edu_program"),
             QString::number(rowInt("training_direct")), SqlDateLiteral(field("date")->AsDateTime().date()),
             rowInt("MilitaryProfession")}));
        if (group.isNull() || !group.isValid())
            field("group_nr")->Clear();
        else
            field("group_nr")->SetAsInteger(group.toInt());
        // The next free number within the group: one more than the highest in use, so 15 after 14,
        // and 1 for a group that is still empty. A number typed by the user is kept.
        if (rowInt("group_nr") > 0 && edNo->text().trimmed().isEmpty()) {
            const QVariant next = xp::sqlValue(xp::format(
                QStringLiteral("select 1 + COALESCE((SELECT max(in_group_nr) FROM xp_applicant WHERE (group_nr = %0:d)) "
                               ",0);"),
                {rowInt("group_nr")}));
            if (next.isNull() || !next.isValid())
                field("in_group_nr")->Clear();
            else
                field("in_group_nr")->SetAsInteger(next.toInt());
        }
    }
    // 10. A row first posted now has nothing stored to delete.
    m_savingNew = IsNewRecord();
    // Remembered so that a failed save puts the flag back; the form then does not pass for
    // accepted.
    const bool acceptedBefore = Accepted;
    Accepted = true;
    // 10.-16. The row and its satellites stand or fall together: a failed
    // part leaves the form as the user left it, a new applicant new, and the
    // person to copy remembered for the next save.
    try {
        // The base save has to be first: it posts the row, and the statements after it use the ID
        // and read the posted columns. ApplyPassCourses, for one, finds the plan through the year,
        // direction and programme stored in the row.
        xp::record_form::SaveInOneTransaction(*this, [this] {
            TxpEditForm::SaveData();
            ApplyPassCourses();
            SaveLanguages();
            QString batch = BuildAntroSQL();
            batch += BuildNeedDocsSQL(0);
            batch += BuildNeedDocsSQL(1);
            if (!batch.isEmpty())
                dataModule().ExecuteSQL(batch);
            SaveProfCompetence();
            SaveOfficerGrades();
            if (CopyMID > 0)
                CopyPersonalRecords(CopyMID);
        });
    } catch (...) {
        Accepted = acceptedBefore;
        throw;
    }
    // Reached after a successful save only, so saving the form once more does not copy the same
    // records a second time.
    CopyMID = 0;
}

// --- programme choice ---------------------------------------------------------

void TxpApplicantEditForm::RefillProgrammeLists(int Level)
{
    // No refill while the row is being loaded or the form is closing: LoadData fills the lists
    // itself, in its own order.
    if (!TrackChanges || Closing)
        return;
    const int year = rowInt("studyyear");
    const int country = rowInt("idcountry");
    const QString sex = SexEdit->currentText();
    // Level tells which choice has changed: 0 the year or the sex, 1 the faculty, 2 the education
    // level, 3 the direction. Choices above it keep filtering, those below it are passed as 0,
    // meaning no filter. A new faculty (1) thus refills directions and professions for any level,
    // and a new direction (3) refills the professions alone.
    const int faculty = Level >= 1 ? int(RememberedKey(cbFaculty)) : 0;
    const int level = Level >= 2 ? int(RememberedKey(cbEducationLevel)) : 0;
    const int direction = Level >= 3 ? int(RememberedKey(cbTrainDir)) : 0;
    if (Level == 0)
        FillFaculties(year, country, sex);
    if (Level <= 2)
        FillTrainingDirections(year, faculty, country, level, sex);
    if (Level <= 3)
        FillMilitaryProfessions(year, faculty, country, level, direction, sex);
}

namespace {
// Selects the remembered key again after a refill; nothing when it is gone.
void applicantReselect(QComboBox *Box, qint64 Key)
{
    // Key 0 stands for "nothing remembered" and is not looked up at all.
    if (Key == 0 || !SelectComboByKey(Box, Key))
        Box->setCurrentIndex(-1);
}

// The plan conditions of the lists: the year, female and foreign places.
QString applicantPlanCondition(int Year, int Country, const QString &Sex)
{
    // A fragment for a WHERE clause in which the plan table must have the alias r. Year 0 accepts
    // any year. For a woman the plan needs places for women, and for a country other than 1 places
    // for foreigners: year 5, country 3 and "женский" demand yearid 5 with both amounts above
    // zero. Parameters are given by index because the year is used twice.
    return xp::format(QStringLiteral("(%0:d = 0 or r.yearid = %0:d) and (lower(%1:s) <> 'женский' or r.amount_female > 0) "
                                     "and (%2:d = 1 or r.amount_foreign > 0)"),
                      {Year, SqlStringLiteral(Sex), Country});
}
} // namespace

// With the box for all faculties ticked, lists the faculties that are not closed. Otherwise it
// lists those that a plan row leads to: from the plan to the direction, its professions, the
// departments teaching them and their faculty. A plan row without a profession counts for every
// profession of its direction. The remembered faculty is let through in both cases.
void TxpApplicantEditForm::FillFaculties(int Year, int Country, const QString &Sex)
{
    const qint64 key = RememberedKey(cbFaculty);
    QString sql;
    if (chbAllFaculties->isChecked()) {
        sql = xp::format(QStringLiteral("select idfaculty, faculty from faculty where coalesce(state, '') <> 'Закрыт' or "
                                        "idfaculty = %d order by faculty"),
                         {key});
    } else {
        sql = xp::format(
            QStringLiteral("select f.idfaculty, f.faculty from faculty f where f.idfaculty in (select distinct c.faculty "
                           "from receiveplan r join edu_direction ed on ed.edu_direct_id = r.edudirection "
                           "join militaryprofession mp on mp.edu_direct_id = ed.edu_direct_id and (r.militaryprofession is "
                           "null or mp.mpid = r.militaryprofession) "
                           "join l_cath_milprof l on l.f_militaryprofession = mp.mpid "
                           "join cathedras c on c.idcathedra = l.f_cathedras where %s) or f.idfaculty = %d "
                           "order by f.faculty"),
            {applicantPlanCondition(Year, Country, Sex), key});
    }
    // Selecting the faculty again must not count as a change, or cbFacultyChange would remember
    // another key and refill the lists below in the middle of this fill.
    const QSignalBlocker block(cbFaculty);
    dataModule().FillComboFromSQL(cbFaculty, sql, false, false);
    applicantReselect(cbFaculty, key);
}

// Offers the directions for which the plan has places left to fill (amount above 0) under the
// given filters; a 0 for level or faculty turns that filter off. The level is compared by name,
// since okin_level holds the text that okin lists under the key.
void TxpApplicantEditForm::FillTrainingDirections(int Year, int Faculty, int Country, int EducationLevel,
                                                  const QString &Sex)
{
    const qint64 key = RememberedKey(cbTrainDir);
    // The box for all faculties lifts the faculty filter from directions and professions too,
    // whatever faculty is remembered.
    const int faculty = chbAllFaculties->isChecked() ? 0 : Faculty;
    // The profession is joined with LEFT JOIN, so a plan row for a direction without professions
    // still counts as long as no faculty is asked for. With a faculty the inner EXISTS needs a
    // profession and leaves such a direction out. The last condition keeps the remembered
    // direction in the list.
    const QString sql = xp::format(
        QStringLiteral("select td.training_direct_id, concat_ws(' ', td.training_index, td.training_direct) as title "
                       "from training_directions td where exists (select 1 from edu_direction ed "
                       "join preparation_structure ps on ps.ps_id = ed.program_level "
                       "left join militaryprofession mp on mp.edu_direct_id = ed.edu_direct_id "
                       "join receiveplan r on r.edudirection = ed.edu_direct_id and (r.militaryprofession is null or "
                       "r.militaryprofession = mp.mpid) "
                       "where ed.training_direct_id = td.training_direct_id "
                       "and (%0:d = 0 or ps.okin_level = (select o.name from okin o where o.idokin = %0:d)) "
                       "and (%1:d = 0 or exists (select 1 from l_cath_milprof l join cathedras c on c.idcathedra = "
                       "l.f_cathedras where l.f_militaryprofession = mp.mpid and c.faculty = %1:d)) "
                       "and r.amount > 0 and %2:s) or td.training_direct_id = %3:d order by title"),
        {EducationLevel, faculty, applicantPlanCondition(Year, Country, Sex), key});
    const QSignalBlocker block(cbTrainDir);
    dataModule().FillComboFromSQL(cbTrainDir, sql, false, false);
    applicantReselect(cbTrainDir, key);
}

// The same filters as for directions, plus the direction itself. LoadData passes the stored
// direction, NewData and a change higher up pass 0 and so offer the professions of any direction.
void TxpApplicantEditForm::FillMilitaryProfessions(int Year, int Faculty, int Country, int EducationLevel,
                                                   int Direction, const QString &Sex)
{
    const qint64 key = RememberedKey(cbMilProf);
    const int faculty = chbAllFaculties->isChecked() ? 0 : Faculty;
    const QString sql = xp::format(
        QStringLiteral("select mp.mpid, concat_ws(' ', mp.shortname, mp.name) as title from militaryprofession mp "
                       "where exists (select 1 from edu_direction ed "
                       "join preparation_structure ps on ps.ps_id = ed.program_level "
                       "join receiveplan r on r.edudirection = ed.edu_direct_id and (r.militaryprofession is null or "
                       "r.militaryprofession = mp.mpid) "
                       "where ed.edu_direct_id = mp.edu_direct_id "
                       "and (%0:d = 0 or ps.okin_level = (select o.name from okin o where o.idokin = %0:d)) "
                       "and (%1:d = 0 or exists (select 1 from l_cath_milprof l join cathedras c on c.idcathedra = "
                       "l.f_cathedras where l.f_militaryprofession = mp.mpid and c.faculty = %1:d)) "
                       "and (%2:d = 0 or ed.training_direct_id = %2:d) "
                       "and r.amount > 0 and %3:s) or mp.mpid = %4:d order by title"),
        {EducationLevel, faculty, Direction, applicantPlanCondition(Year, Country, Sex), key});
    const QSignalBlocker block(cbMilProf);
    dataModule().FillComboFromSQL(cbMilProf, sql, false, false);
    applicantReselect(cbMilProf, key);
}

void TxpApplicantEditForm::FillEducationLevels()
{
    // The levels are the fixed list FormCreate fills.
}

// Tells whether the plan of this level is drawn up by profession or by direction. It counts the
// plan rows open on the record's date of each kind: 3 with a profession against 1 without gives
// true, 1 against 3 gives false, and equal counts, including none at all, give an invalid QVariant
// for "undecided".
QVariant TxpApplicantEditForm::PlanKindOfLevel(int EducationLevel, int StudyYear, const QDateTime &RecordDate)
{
    const QString base = QStringLiteral(
        "select count(*) from receiveplan r join edu_direction ed on ed.edu_direct_id = r.edudirection "
        "join preparation_structure ps on ps.ps_id = ed.program_level join okin o on o.name = ps.okin_level %s "
        "where r.yearid = %d and o.idokin = %d and %s between r.date_start and r.date_finish %s");
    const QString when = SqlDateLiteral(RecordDate.date());
    // The inner join drops plan rows without a profession, so this counts the rows that name one.
    // The second count uses the same text with no join and asks for NULL instead.
    const int military = xp::sqlInt(xp::format(
        base, {QStringLiteral("join militaryprofession mp on mp.mpid = r.militaryprofession"), StudyYear, EducationLevel,
               when, QString()}));
    const int civil = xp::sqlInt(xp::format(
        base, {QString(), StudyYear, EducationLevel, when, QStringLiteral("and r.militaryprofession is null")}));
    if (military == civil)
        return QVariant();
    return QVariant(civil < military);
}

// Offers the groups already used by applicants of the same year, level and sex. Depending on
// PlanKindOfLevel they must also share the profession or the direction; when that is undecided
// neither is asked for. Without a selected profession the list is left as it is.
void TxpApplicantEditForm::FillGroupNumbers()
{
    const qint64 profession = GetSelectedKey(cbMilProf, 0);
    if (profession == 0)
        return;
    const TField *date = Table->Active() ? Table->FindField(u"date") : nullptr;
    const QVariant kind = PlanKindOfLevel(int(RememberedKey(cbEducationLevel)), rowInt("studyyear"),
                                          date && !date->IsNull() ? date->AsDateTime() : xp::now());
    // Stays empty for an undecided plan, and the placeholder in the statement then adds no
    // condition.
    QString condition;
    if (kind.isValid())
        condition = kind.toBool() ? QStringLiteral("and a.\"MilitaryProfession\" = ") + QString::number(profession)
                                  : QStringLiteral("and a.training_direct = ") +
                                        QString::number(GetSelectedKey(cbTrainDir, 0));
    const QString sql = xp::format(
        QStringLiteral("select a.group_nr as id, a.group_nr as name  from xp_applicant a  where (a.studyyear = %0:d)    "
                       "and (a.education_level = %1:d)    and (a.sex = %2:s) %3:s   and not a.group_nr is null  group by "
                       "a.group_nr order by a.group_nr"),
        {rowInt("studyyear"), RememberedKey(cbEducationLevel),
         SqlStringLiteral(Table->Active() ? Table->FieldByName(u"Sex")->AsString() : QString()), condition});
    // Filling the list and setting the text would otherwise raise editTextChanged, and
    // edGroupNoChange would take it for a group typed by the user.
    const QSignalBlocker block(edGroupNo);
    dataModule().SetComboItemsFromSQL(edGroupNo, sql, false, false);
    // The list keeps showing the row's group.
    edGroupNo->setEditText(Table->Active() ? Table->FieldByName(u"group_nr")->AsString() : QString());
}

// A group may hold applicants of one education level only. The query collects the titles of
// differing levels among the other members; an empty text means there is no conflict. The
// applicant's own row is left out, and IS DISTINCT FROM makes a missing level count as a value of
// its own instead of dropping the row from the comparison.
bool TxpApplicantEditForm::CheckGroupLevel()
{
    const int group = rowInt("group_nr");
    if (group <= 0)
        return true;
    const QString levels = xp::sqlText(xp::format(
        QStringLiteral("select string_agg(distinct el.title, ',') from xp_applicant a "
                       "join preparation_structure ps on ps.ps_id = a.edu_program "
                       "join education_levels el on el.ideducationlevel = ps.education_level "
                       "where a.studyyear = %d and a.group_nr = %d and a.xp_key <> %d and ps.education_level is distinct "
                       "from (select ps2.education_level from preparation_structure ps2 where ps2.ps_id = %d)"),
        {rowInt("studyyear"), group, rowInt("xp_key"), rowInt("edu_program")}));
    if (levels.isEmpty())
        return true;
    ShowWarning(xp::format(QStringLiteral("Группа %d другого уровня подготовки: %s"), {group, levels}));
    PageControl->setCurrentWidget(tsEnter);
    edGroupNo->setFocus();
    return false;
}

void TxpApplicantEditForm::edtStudyYearPropertiesEditValueChanged()
{
    if (Closing)
        return;
    RefillProgrammeLists(0);
}

void TxpApplicantEditForm::cbFacultyChange()
{
    // Remembered before the refill, which reads the key to narrow the directions and professions.
    Remember(cbFaculty, GetSelectedKey(cbFaculty, 0));
    RefillProgrammeLists(1);
}

// Remembers the level even when the row is not being edited, but does the rest just for an edited
// row with a real choice. It then works downwards: directions and professions, the grade box that
// suits the level, the preparation level, and last the groups, which depend on what the refill
// left selected.
void TxpApplicantEditForm::cbEducationLevelChange()
{
    if (Closing)
        return;
    const qint64 key = GetSelectedKey(cbEducationLevel, 0);
    Remember(cbEducationLevel, key);
    if (!isEditingRow() || key <= 0)
        return;
    RefillProgrammeLists(2);
    showGradeAvgFor(cbEducationLevel->currentText());
    // COALESCE with -1 covers a level that no programme uses, and LIMIT 1 picks one of several
    // programmes. Selecting the result runs the handler of cbPreparationLevel, which opens or
    // folds the two grade blocks.
    const int level = xp::sqlInt(
        QStringLiteral("SELECT COALESCE((SELECT preparation_level FROM preparation_structure WHERE okin_level = (SELECT "
                       "name FROM okin WHERE idokin = ") +
            QString::number(key) + QStringLiteral(") LIMIT 1),-1)"),
        -1);
    if (level < 0 || !SelectComboByKey(cbPreparationLevel, level))
        cbPreparationLevel->setCurrentIndex(-1);
    FillGroupNumbers();
}

void TxpApplicantEditForm::cbTrainDirChange()
{
    if (Closing)
        return;
    const qint64 key = GetSelectedKey(cbTrainDir, 0);
    Remember(cbTrainDir, key);
    if (isEditingRow() && key > 0)
        RefillProgrammeLists(3);
}

void TxpApplicantEditForm::cbTrainDircxComboBoxPropertiesChange()
{
    FillGroupNumbers();
}

void TxpApplicantEditForm::cbMilProfChange()
{
    if (Closing)
        return;
    const qint64 key = GetSelectedKey(cbMilProf, 0);
    Remember(cbMilProf, key);
    // Both lists share their keys, so the specialisation is selected with the key of the
    // profession.
    if (key > 0) {
        const QSignalBlocker block(cbMilSpec);
        SelectComboByKey(cbMilSpec, key);
    }
    // The totals are cleared and disabled first, because ApplyOfficerDisciplines opens them again
    // depending on the plan. It is called even when no profession is chosen, with an empty value,
    // so that the rows of the former one are emptied.
    ResetOfficerTotals();
    ApplyOfficerDisciplines(rowInt("studyyear"), key > 0 ? QVariant(key) : QVariant());
}

void TxpApplicantEditForm::cbMilProfcxComboBoxPropertiesChange()
{
    FillGroupNumbers();
}

void TxpApplicantEditForm::chbAllFacultiesChange()
{
    FillFaculties(rowInt("studyyear"), rowInt("idcountry"), SexEdit->currentText());
}

void TxpApplicantEditForm::edGroupNoChange()
{
    // Only a group the user types is numbered here; the save numbers its own.
    if (!TrackChanges || Closing || IsUpdating() || !edNo->text().trimmed().isEmpty() || !isEditingRow())
        return;
    // Looks at all applicants of the year whose programme has the same education level, not at the
    // typed group: after a highest number of 27 it proposes 28, and 1 if there is nobody yet.
    // SaveData, when it assigns a group itself, counts within that group.
    const int next = xp::sqlInt(xp::format(
        QStringLiteral("select coalesce( (select max(in_group_nr)+1 from xp_applicant a  join preparation_structure ps on "
                       "ps.ps_id=a.edu_program   join preparation_structure ps2 on "
                       "ps2.education_level=ps.education_level where a.studyyear=%d and ps2.ps_id=%d), 1) "),
        {rowInt("studyyear"), rowInt("edu_program")}));
    Table->FieldByName(u"in_group_nr")->SetAsInteger(next);
}

bool TxpApplicantEditForm::eventFilter(QObject *Watched, QEvent *Event)
{
    // Rows added, shown or resized later change what the page needs.
    if (Watched == m_mainContent && Event->type() == QEvent::LayoutRequest)
        UpdateMainRange();
    if (recordPagesEventFilter(Watched, Event))
        return true;
    if (Watched == edIndividualProgress && Event->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(Event);
        const QString t = k->text();
        // Lets through Backspace, keys that produce no text such as the arrows, and combinations
        // with Ctrl. Returning true further down swallows the key press, so a letter does not
        // reach the edit.
        const bool control = k->key() == Qt::Key_Backspace || t.isEmpty() || (k->modifiers() & Qt::ControlModifier);
        if (!control && !(t.size() == 1 && t.at(0).isDigit()))
            return true;
    }
    if (Watched == edNo && Event->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(Event);
        const QString t = k->text();
        const bool control = k->key() == Qt::Key_Backspace || t.isEmpty() || (k->modifiers() & Qt::ControlModifier);
        // The number in the group may also contain a point, unlike the progress points above.
        if (!control && !(t.size() == 1 && (t.at(0).isDigit() || t.at(0) == QLatin1Char('.'))))
            return true;
    }
    return TxpEditForm::eventFilter(Watched, Event);
}

// --- the steps of the later pages ---------------------------------------------

void TxpApplicantEditForm::LoadLanguages()
{
    const int key = IsNewRecord() ? 0 : int(xp::varToInt64(ID));
    TStringList items;
    // There is no separate table of languages: the choice consists of the names stored for any
    // applicant. The join adds the applicant's own key to the names they have and -1 to the
    // others. For applicant 42 a language that carries 42 is ticked and one with -1 is not.
    dataModule().SetItemsFromSQL(
        &items,
        QStringLiteral("select distinct /*m_lang.xp_pf_l_id,*/ COALESCE(plang.mid,-1) mid, m_lang.course_name as name "
                       "from xp_applicant_file_lang m_lang  left join xp_applicant_file_lang as plang on "
                       "plang.course_name = m_lang.course_name and  plang.mid = ") +
            QString::number(key),
        false, false);
    cxCheckComboLanguages->Clear();
    for (int i = 0; i < items.Count(); ++i) {
        const qint64 carried = items.Objects(i).toLongLong();
        const int index = cxCheckComboLanguages->AddItem(items.Strings(i), carried);
        // A new applicant has key 0, and the test for "> 0" leaves the whole list unticked.
        cxCheckComboLanguages->SetChecked(index, key > 0 && carried == key);
    }
}

// Replaces the whole set: everything stored for the applicant is deleted and the ticked names are
// inserted. Names are stored as text, so the keys carried by the items play no part here. With
// nothing ticked just the DELETE remains.
QString TxpApplicantEditForm::LanguagesSQL(int Key) const
{
    QString sql = QStringLiteral("delete from xp_applicant_file_lang where mid=") + QString::number(Key) + QLatin1Char(';');
    for (int i = 0; i < cxCheckComboLanguages->Count(); ++i)
        if (cxCheckComboLanguages->Checked(i))
            sql += xp::format(QStringLiteral("insert into xp_applicant_file_lang (mid, course_name) values (%d, %s);"),
                              {Key, SqlStringLiteral(cxCheckComboLanguages->ItemText(i))});
    return sql;
}

void TxpApplicantEditForm::SaveLanguages()
{
    dataModule().ExecuteSQL(LanguagesSQL(int(xp::varToInt64(ID))));
}

void TxpApplicantEditForm::LangAddButtonClick()
{
    TxpLanguageEditForm dialog(this);
    if (dialog.ShowModal() != mrOk)
        return;
    const QString text = dialog.edLanguage->text().trimmed();
    // A language that is already listed is ticked instead of added, so the list holds no doubles.
    // The comparison is exact, so another spelling or case makes a new entry.
    for (int i = 0; i < cxCheckComboLanguages->Count(); ++i)
        if (cxCheckComboLanguages->ItemText(i) == text) {
            cxCheckComboLanguages->SetChecked(i, true);
            MarkChanged();
            return;
        }
    cxCheckComboLanguages->AddItem(text, -1);
    MarkChanged();
}

void TxpApplicantEditForm::sbAdvantageSelectClick()
{
    const int current = rowInt("advantage_to_enter");
    TfAdvantageSelect picker(this);
    if (picker.Execute(current) != mrOk)
        return;
    if (!isEditingRow())
        Table->Edit();
    // Goes through the field, not the combo. The change is then reported by DataSource, and
    // dataFieldChanged resets the right to admission without competition, which an advantage
    // excludes.
    Table->FieldByName(u"advantage_to_enter")->SetAsInteger(picker.SelectedAdvantage);
}
// Empties the controls before reading, so a new applicant or one without a stored examination
// shows a blank date, no result and the blank category, and nothing is left over from an earlier
// row.
void TxpApplicantEditForm::LoadProfCompetence()
{
    const qint64 key = IsNewRecord() ? 0 : xp::varToInt64(ID);
    EditProfCompetenceDate->setDate(QDate());
    qint64 result = 0, category = 0;
    if (key != 0) {
        const auto q = dataModule().CreateDataSetFromSQL(
            QStringLiteral("select * from xp_applicant_prof_competence where applicant = ") + QString::number(key));
        if (!q->Eof()) {
            if (!q->FieldByName(u"date")->IsNull())
                EditProfCompetenceDate->setDate(q->FieldByName(u"date")->AsDateTime().date());
            result = q->FieldByName(u"prof_competence_result_id")->AsLargeInt();
            category = q->FieldByName(u"category")->AsLargeInt();
        }
    }
    if (!SelectComboByKey(EditProfCompetenceResult, result)) {
        EditProfCompetenceResult->setCurrentIndex(-1);
        // The text is cleared as well as the index, because the save reads the text of this
        // editable list and would store whatever is still written there.
        EditProfCompetenceResult->setEditText(QString());
    }
    EditProfCompetenceCategory->SetEventsLocked(true, false);
    const auto unlock = qScopeGuard([this] { EditProfCompetenceCategory->SetEventsLocked(false, false); });
    if (!SelectComboByKey(EditProfCompetenceCategory, category))
        SelectComboByKey(EditProfCompetenceCategory, 0);
}

// Works in three steps: make sure the applicant has a row and get its id, find or add the text of
// the result, then write all three values. It needs the applicant's ID and therefore runs after
// the row has been posted.
void TxpApplicantEditForm::SaveProfCompetence()
{
    const QString key = QString::number(xp::varToInt64(ID));
    // 1. One command: the row ensured, then its id.
    QVariant id;
    // The insert takes effect only when the applicant has no row yet, so saving again does not add
    // a second one. The select in the same command returns the id in either case.
    dataModule().GetValueFromSQL(
        id, QStringLiteral("insert into xp_applicant_prof_competence(applicant) select applicant from (select ") + key +
                QStringLiteral(" as applicant) t where not exists (select id from xp_applicant_prof_competence where "
                               "applicant = ") +
                key + QStringLiteral("); select id from xp_applicant_prof_competence where applicant = ") + key +
                QStringLiteral(";"));
    // 2.
    QVariant result;
    const QString text = EditProfCompetenceResult->currentText();
    if (!text.trimmed().isEmpty()) {
        // A known text gives its id, an unknown one gives 0 and is added, with RETURNING handing
        // back the new id. The next time the form is created the new text is part of the list. A
        // blank text skips all this and stores NULL.
        QVariant found;
        dataModule().GetValueFromSQL(
            found, QStringLiteral("SELECT COALESCE((SELECT id FROM xp_applicant_prof_competence_result WHERE long_value = ") +
                       VariantAsSQL(text) + QStringLiteral("),0);"));
        if (xp::varToInt64(found) == 0)
            dataModule().GetValueFromSQL(
                found, QStringLiteral("INSERT INTO xp_applicant_prof_competence_result(long_value)  VALUES (") +
                           VariantAsSQL(text) + QStringLiteral(") RETURNING id;"));
        result = found;
    }
    // 3.
    const int index = EditProfCompetenceCategory->currentIndex();
    // Category 0 is the blank entry of the list and is stored as NULL; LoadProfCompetence leads it
    // back to the blank entry.
    const qint64 category = index >= 0 ? ItemKey(EditProfCompetenceCategory, index) : 0;
    const QDate date = EditProfCompetenceDate->Date();
    // 4.
    dataModule().ExecuteSQL(QStringLiteral("update xp_applicant_prof_competence set \"date\" = ") +
                            VariantAsSQLOrNull(date.isValid() ? QVariant(date) : QVariant()) +
                            QStringLiteral(", prof_competence_result_id = ") + VariantAsSQLOrNull(result) +
                            QStringLiteral(", category = ") +
                            VariantAsSQLOrNull(category != 0 ? QVariant(category) : QVariant()) +
                            QStringLiteral(" where id = ") + QString::number(xp::varToInt64(id)));
}

// --- admission state ----------------------------------------------------------------

void TxpApplicantEditForm::ShowState()
{
    // A refusal cause overrides the stored state and locks the list; the
    // field, not the display, which follows it only later.
    const TField *cause = Table->FieldByName(u"CauseFailureID");
    // NULL and 0 both mean "not refused", since the blank row of the cause list has id 0.
    const bool refused = !cause->IsNull() && cause->AsInteger() != 0;
    const QSignalBlocker block(stateEdit);
    // Changes the display alone: the stored state stays in the row, so when the cause is taken
    // back the former state shows again.
    stateEdit->setCurrentIndex(refused ? 3 : rowInt("state"));
    stateEdit->setEnabled(!refused);
    const bool arrived = stateEdit->currentIndex() == 1;
    lblWhenArrived->setVisible(arrived);
    edWhenArrived->setVisible(arrived);
}

// Runs for a choice by the user. The first time "arrived" is chosen the arrival date is set to
// now; a date that is already there is kept, also when the state is switched away and back. The
// list is unbound, hence the explicit MarkChanged.
void TxpApplicantEditForm::stateEditPropertiesChange()
{
    if (Closing)
        return;
    const bool arrived = stateEdit->currentIndex() == 1;
    lblWhenArrived->setVisible(arrived);
    edWhenArrived->setVisible(arrived);
    if (arrived && Table->FieldByName(u"whenarrived")->IsNull()) {
        if (!isEditingRow())
            Table->Edit();
        Table->FieldByName(u"whenarrived")->SetAsDateTime(xp::now());
    }
    MarkChanged();
}

const QStringList &ApplicantMedicalNotes()
{
    // Each position is a bit number in i_medicalinfo, so new notes belong at the end. Inserting or
    // reordering would give the bits already stored another meaning.
    static const QStringList notes{
        QStringLiteral("перенес заболевание нервной системы "), QStringLiteral("имел психические расстройства"),
        QStringLiteral("имел ослабленное здоровье"),           QStringLiteral("имел дефицит веса"),
        QStringLiteral("имел травмы головы или контузии "),    QStringLiteral("имеет НПУ"),
        QStringLiteral("удовлетворительное НПУ"),              QStringLiteral("неудовлетворительное НПУ "),
        QStringLiteral("требуется направление к психиатру "),  QStringLiteral("совершал суицидальные поступки "),
        QStringLiteral("совершали суициды родственники и близкие")};
    return notes;
}

// Bit i ticks item i: a stored 5 is binary 101 and ticks the first and the third note. NULL is
// read as 0 and ticks nothing.
void TxpApplicantEditForm::LoadMedicalInfo()
{
    const int bits = rowInt("i_medicalinfo");
    for (int i = 0; i < clbMedicalInfo->count(); ++i)
        clbMedicalInfo->item(i)->setCheckState((bits >> i) & 1 ? Qt::Checked : Qt::Unchecked);
}

// Builds the number from zero out of the ticked items, the reverse of LoadMedicalInfo. Bits beyond
// the length of the list are not carried over from the stored value.
void TxpApplicantEditForm::SaveMedicalInfo()
{
    int bits = 0;
    for (int i = 0; i < clbMedicalInfo->count(); ++i)
        if (clbMedicalInfo->item(i)->checkState() == Qt::Checked)
            bits |= 1 << i;
    Table->FieldByName(u"i_medicalinfo")->SetAsInteger(bits);
}

// --- passports ---------------------------------------------------------------------

void TxpApplicantEditForm::CopyDataToOldBtnClick()
{
    auto field = [this](const char *Name) { return Table->FieldByName(QString::fromLatin1(Name)); };
    // The test depends on the field type: a date of day 0 counts as empty, while other fields are
    // empty when NULL or an empty text.
    auto empty = [](const TField *F) {
        if (F->IsNull())
            return true;
        // Day 0 counts as no date.
        if (F->DataType() == ftDate || F->DataType() == ftDateTime || F->DataType() == ftTimeStamp)
            return F->AsDateTime().date() == QDate(1899, 12, 30);
        return F->AsString().isEmpty();
    };
    // The two arrays are matched by position: the copy below moves current[i] into previous[i]. A
    // field added to one needs its counterpart at the same place in the other, and the count of 6
    // in the loop adjusted.
    static const char *const current[] = {"DocumentType",    "DocumentSeria",   "DocumentNumber",
                                          "DocumentWhenGive", "DocumentWhoGive", "PassportIssuerEntityCode"};
    static const char *const previous[] = {"olddocumenttype",    "olddocumentseria",   "olddocumentnumber",
                                           "olddocumentwhengive", "olddocumentwhogive", "olddocumentcodeofunit"};
    // All six fields of the current passport have to be filled. One blank field stops the transfer
    // before anything is changed.
    for (const char *n : current)
        if (empty(field(n))) {
            ShowInformation(QStringLiteral("Данные о текущем паспорте не заполнены. Перенос данных невозможен."));
            return;
        }
    bool filled = false;
    for (const char *n : previous)
        filled = filled || !empty(field(n));
    if (filled && !ConfirmYesNo(QStringLiteral(
                      "Данные о ранее выданном паспорте уже заполнены и будут перезаписаны. Продолжить?")))
        return;
    if (!isEditingRow())
        Table->Edit();
    // Copies everything before clearing anything. The table is put into edit state just above,
    // after the user has agreed, so a refusal leaves the row untouched.
    for (int i = 0; i < 6; ++i)
        field(previous[i])->SetAsVariant(field(current[i])->AsVariant());
    for (const char *n : current)
        field(n)->Clear();
}

// 90 is the difference between the open and the folded design height, 108 - 18. It must run once
// per real change of the box, because it shifts the range relative to its present value.
void TxpApplicantEditForm::CheckBoxOldPasportClick()
{
    const bool open = CheckBoxOldPasport->isChecked();
    FoldPanel(pnlOldPasport, open ? 108 : 18, open, CheckBoxOldPasport);
    m_designRange = std::max(0, m_designRange + (open ? 90 : -90));
    UpdateMainRange();
}

// The design's heights are kept as the least a panel takes; our fonts need
// more than the design's, so an open panel grows to what its rows need, and
// a folded one hides what it folds away instead of clipping it.
void TxpApplicantEditForm::FoldPanel(QWidget *Panel, int DesignHeight, bool Open, QWidget *Header)
{
    // Only what the fold hid comes back: the form hides some rows itself.
    static const char *folded = "foldedAway";
    // Direct children only: hiding a child hides what it contains. The header stays visible, since
    // it is what the panel shows when folded, and windows parented to the panel are not part of
    // its content.
    for (QWidget *child : Panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child == Header || child->isWindow())
            continue;
        // isHidden tells whether the child itself was hidden. isVisible would not do, because it
        // is false for every child while the form has not been shown, and buildUi already folds
        // panels then. Children hidden by other code are not marked and so do not come back when
        // the panel opens.
        if (!Open && !child->isHidden()) {
            child->hide();
            child->setProperty(folded, true);
        } else if (Open && child->property(folded).toBool()) {
            child->setProperty(folded, QVariant());
            child->show();
        }
    }
    int need = 0;
    if (QLayout *l = Panel->layout()) {
        // Children have just been shown or hidden, so the cached sizes of the layout have to be
        // dropped before its minimum is asked for.
        l->invalidate();
        if (Open)
            need = l->minimumSize().height();
        else if (Header) {
            const QMargins m = l->contentsMargins();
            // The header's hint is held between its minimum and maximum size. For the officers'
            // panel the header is a box whose height was fixed by an earlier call, and this makes
            // that height count instead of the hint.
            need = Header->sizeHint().expandedTo(Header->minimumSize()).boundedTo(Header->maximumSize()).height()
                   + m.top() + m.bottom();
        }
    }
    // The larger of the two wins. A folded panel without a header needs 0 and takes its design
    // height, for instance 21 for pnlEGE; an open one grows as soon as its rows need more than the
    // design gives.
    Panel->setFixedHeight(std::max(DesignHeight, need));
}

// The page is as high as the larger of the running design range and what the layout needs. The
// comparison before setting is necessary: eventFilter calls this on each layout request, and
// setting the height causes another request, so writing an unchanged value could keep the two
// going.
void TxpApplicantEditForm::UpdateMainRange()
{
    if (!m_mainContent)
        return;
    const int need = m_mainContent->layout() ? m_mainContent->layout()->minimumSize().height() : 0;
    if (m_mainContent->minimumHeight() != std::max(m_designRange, need))
        m_mainContent->setMinimumHeight(std::max(m_designRange, need));
}

// --- missing documents and anthropometry ------------------------------------------

namespace {
QString applicantStatement(const QStringList &Lines)
{
    return Lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}
// An added row's first cell may hold an empty text rather than NULL.
bool applicantRowHasKey(const QVariant &Key)
{
    return !Key.isNull() && Key.isValid() && !Key.toString().isEmpty();
}
} // namespace

// Turns the state of the grid into statements. With keys 5, 6 and 7 stored and a grid holding 5
// (edited), 7 and a new row, it deletes whatever is not in (5, 7), updates 5 and inserts the new
// row. The DELETE has to come first: after the inserts it would also remove the new rows, whose
// keys are not in the list.
QString ApplicantNeedDocsSQL(const QVector<TApplicantNeedDoc> &Rows, int DocType, int Applicant,
                             const QStringList &ChangeList, bool Stored)
{
    const QString type = QString::number(DocType), key = QString::number(Applicant);
    QStringList keys;
    for (const TApplicantNeedDoc &r : Rows)
        if (applicantRowHasKey(r.Key))
            keys << r.Key.toString();
    QString sql;
    // When no row of the grid has a key, everything stored for this type goes, but only for an
    // applicant that was stored before. A new one has nothing to delete, and the statement is left
    // out.
    if (!keys.isEmpty())
        sql += QStringLiteral("DELETE FROM xp_applicant_need_docs WHERE DocType = ") + type +
               QStringLiteral(" AND idApplicant = ") + key + QStringLiteral(" AND xp_key NOT IN (") +
               keys.join(QStringLiteral(", ")) + QStringLiteral(");\r\n");
    else if (Applicant != 0 && Stored)
        sql += QStringLiteral("DELETE FROM xp_applicant_need_docs WHERE DocType = ") + type +
               QStringLiteral(" AND idApplicant = ") + key + QStringLiteral(";\r\n");
    for (const TApplicantNeedDoc &r : Rows) {
        // Cut to 100 and 500 characters before quoting. Cutting the finished literal could take
        // off its closing quote.
        const QString name = VariantAsSQL(r.Name.left(100)), note = VariantAsSQL(r.Note.left(500));
        if (applicantRowHasKey(r.Key)) {
            // An existing row is updated only if one of its cells was edited; rows that were just
            // shown cause no statement.
            if (ChangeList.contains(r.Key.toString()))
                sql += applicantStatement({QStringLiteral("UPDATE xp_applicant_need_docs"),
                                 QStringLiteral("SET DocName = ") + name + QStringLiteral(", Description = ") + note,
                                 QStringLiteral("WHERE xp_key = ") + r.Key.toString() + QStringLiteral(";")});
        } else {
            sql += applicantStatement({QStringLiteral("INSERT INTO xp_applicant_need_docs (idApplicant, DocType, DocName, Description)"),
                             QStringLiteral("VALUES (") + key + QStringLiteral(", ") + type + QStringLiteral(", ") + name +
                                 QStringLiteral(", ") + note + QStringLiteral(");")});
        }
    }
    return sql;
}

// Handles each parameter by what is stored and what is entered. Key 0 means nothing is stored yet,
// so a value is inserted and an empty one ignored. For a stored row a blank value deletes it, and
// a value is updated if its parameter was edited. The change list holds idAntro here, not the row
// key.
QString ApplicantAntroSQL(const QVector<TApplicantAntroValue> &Rows, int Applicant, const QStringList &ChangeList)
{
    QString sql;
    for (const TApplicantAntroValue &r : Rows) {
        const QString value = VariantAsSQL(r.Value.left(20));
        if (r.Key == 0) {
            if (!r.Value.isEmpty())
                sql += applicantStatement({QStringLiteral("INSERT INTO xp_applicant_antro (idApplicant, idAntro, value)"),
                                 QStringLiteral("VALUES (") + QString::number(Applicant) + QStringLiteral(", ") +
                                     r.IdAntro.toString() + QStringLiteral(", ") + value + QStringLiteral(");")});
        } else if (r.Value.trimmed().isEmpty()) {
            sql += QStringLiteral("DELETE FROM xp_applicant_antro WHERE xp_key = ") + QString::number(r.Key) +
                   QStringLiteral(";\r\n");
        } else if (ChangeList.contains(r.IdAntro.toString())) {
            sql += applicantStatement({QStringLiteral("UPDATE xp_applicant_antro"), QStringLiteral("SET value = ") + value,
                             QStringLiteral("WHERE xp_key = ") + QString::number(r.Key) + QStringLiteral(";")});
        }
    }
    return sql;
}

namespace {
// Finds a column by the name given in buildUi. An unknown name gives null, and the callers store
// the pointer without testing it.
TcxTreeListColumn *applicantGridColumn(TcxTreeList *Grid, const char *Name)
{
    for (int i = 0; i < Grid->GetColumnCount(); ++i)
        if (Grid->Columns()[i]->Name() == QLatin1String(Name))
            return Grid->Columns()[i];
    return nullptr;
}
} // namespace

// Keeps the column pointers for later use. Runs from loaded() after the columns have been created;
// the names have to be the same as in buildUi.
void TxpApplicantEditForm::GridMainDocsLoaded()
{
    GridMainDocsIdColumn = applicantGridColumn(GridMainDocs, "GridMainDocsIdColumn");
    GridMainDocsDocNameColumn = applicantGridColumn(GridMainDocs, "GridMainDocsDocNameColumn");
    GridMainDocsDescriptionColumn = applicantGridColumn(GridMainDocs, "GridMainDocsDescriptionColumn");
}

void TxpApplicantEditForm::GridMedDocsLoaded()
{
    GridMedDocsIdColumn = applicantGridColumn(GridMedDocs, "GridMedDocsIdColumn");
    GridMedDocsDocNameColumn = applicantGridColumn(GridMedDocs, "GridMedDocsDocNameColumn");
    GridMedDocsDescriptionColumn = applicantGridColumn(GridMedDocs, "GridMedDocsDescriptionColumn");
}

// LoadAntro and BuildAntroSQL use these four pointers without a check, so this has to have run
// before the first load.
void TxpApplicantEditForm::GridAntroLoaded()
{
    GridAntroIdAntroColumn = applicantGridColumn(GridAntro, "GridAntroIdAntroColumn");
    GridAntroKeyColumn = applicantGridColumn(GridAntro, "GridAntroKeyColumn");
    GridAntroNameColumn = applicantGridColumn(GridAntro, "GridAntroNameColumn");
    GridAntroValueColumn = applicantGridColumn(GridAntro, "GridAntroValueColumn");
}

// Returns null for a grid without a change list, and also before FormShow has created the lists.
// Callers handle both.
QStringList *TxpApplicantEditForm::ChangeListOf(const TcxTreeList *Grid) const
{
    if (Grid == GridAntro)
        return AntroChangeList.get();
    if (Grid == GridMainDocs)
        return MainDocsChangeList.get();
    if (Grid == GridMedDocs)
        return MedDocsChangeList.get();
    return nullptr;
}

void TxpApplicantEditForm::LoadNeedDocs(TcxTreeList *Grid, int DocType)
{
    Grid->Clear();
    // The selected columns have the same order as the grid's: key, name, note. The loop below
    // copies them by index, so a column added on one side has to be added on the other.
    const auto q = dataModule().CreateDataSetFromSQL(
        QStringLiteral("SELECT xp_key, DocName, Description FROM xp_applicant_need_docs WHERE DocType = ") +
        QString::number(DocType) + QStringLiteral(" AND idApplicant = ") +
        QString::number(IsNewRecord() ? 0 : xp::varToInt64(ID)));
    for (q->First(); !q->Eof(); q->Next()) {
        TcxTreeListNode *n = Grid->Add();
        for (int i = 0; i < 3; ++i)
            n->setValue(i, q->Fields()[i]->IsNull() ? QVariant() : q->Fields()[i]->AsVariant());
    }
}

void TxpApplicantEditForm::LoadAntro()
{
    GridAntro->Clear();
    const qint64 key = IsNewRecord() ? 0 : xp::varToInt64(ID);
    // Lists every parameter, whether or not the applicant has a value. A parameter without one
    // comes with xp_key 0, and ApplicantAntroSQL later takes that 0 as the sign to insert instead
    // of update.
    const auto q = dataModule().CreateDataSetFromSQL(
        QStringLiteral("SELECT COALESCE(aa.xp_key, 0) AS xp_key, a.idAntro, a.AntroName, aa.value FROM xp_antro a LEFT "
                       "JOIN xp_applicant_antro aa ON aa.idAntro = a.idAntro AND aa.idApplicant = ") +
        QString::number(key) + QStringLiteral(" ORDER BY a.idAntro"));
    // The query lists key, parameter, name, value; the grid's columns differ.
    for (q->First(); !q->Eof(); q->Next()) {
        TcxTreeListNode *n = GridAntro->Add();
        n->setValue(GridAntroKeyColumn->ItemIndex(), q->FieldByName(u"xp_key")->AsInteger());
        n->setValue(GridAntroIdAntroColumn->ItemIndex(), q->FieldByName(u"idAntro")->AsInteger());
        n->setValue(GridAntroNameColumn->ItemIndex(), q->FieldByName(u"AntroName")->AsString());
        n->setValue(GridAntroValueColumn->ItemIndex(), q->FieldByName(u"value")->AsString());
    }
}

// Notes the key of the edited row, once, for the UPDATE at save time. A row without a key is not
// noted, because it is inserted with all its values anyway.
void TxpApplicantEditForm::GridDocsEditValueChanged(TcxTreeList *Grid)
{
    if (Closing)
        return;
    MarkChanged();
    TcxTreeListNode *n = Grid->GetFocusedNode();
    QStringList *list = ChangeListOf(Grid);
    if (!n || !list)
        return;
    const QVariant first = n->getValue(0);
    if (!applicantRowHasKey(first))
        return;
    if (!list->contains(first.toString()))
        list->append(first.toString());
}

// Adds an empty node without a key, which is what makes the save insert it. Nothing is written to
// the database here.
void TxpApplicantEditForm::AddDocButtonClick(TcxTreeList *Grid)
{
    TcxTreeListNode *n = Grid->Add();
    n->SetFocused();
    MarkChanged();
    Grid->setFocus();
    Grid->UpdateView();
}

void TxpApplicantEditForm::DeleteDocButtonClick(TcxTreeList *Grid)
{
    TcxTreeListNode *n = Grid->GetFocusedNode();
    if (!n || !ConfirmYesNo(QStringLiteral("Удалить запись?")))
        return;
    // Takes the row out of the grid only. At the next save its key is missing from the NOT IN list
    // and the stored record is deleted then; leaving the form without saving keeps it.
    n->Delete();
    MarkChanged();
    Grid->UpdateView();
}

// Reads the rows through the cached columns, since key and parameter stand in a different order in
// the grid than in the query. Needs the applicant's ID for the inserts and so runs after the row
// is posted.
QString TxpApplicantEditForm::BuildAntroSQL()
{
    QVector<TApplicantAntroValue> rows;
    for (int i = 0; i < GridAntro->GetRowsCount(); ++i) {
        TcxTreeListNode *n = GridAntro->getItem(i);
        rows.append({n->getValue(GridAntroKeyColumn->ItemIndex()).toInt(), n->getValue(GridAntroIdAntroColumn->ItemIndex()),
                     n->getValue(GridAntroValueColumn->ItemIndex()).toString()});
    }
    return ApplicantAntroSQL(rows, int(xp::varToInt64(ID)), AntroChangeList ? *AntroChangeList : QStringList());
}

// DocType 0 is the grid of the admission page and 1 the medical one, as in LoadData. m_savingNew
// tells the builder that a row posted a moment ago has nothing stored, which IsNewRecord might no
// longer say at this point.
QString TxpApplicantEditForm::BuildNeedDocsSQL(int DocType)
{
    TcxTreeList *grid = DocType == 0 ? GridMainDocs : GridMedDocs;
    QVector<TApplicantNeedDoc> rows;
    for (int i = 0; i < grid->GetRowsCount(); ++i) {
        TcxTreeListNode *n = grid->getItem(i);
        rows.append({n->getValue(0), n->getValue(1).toString(), n->getValue(2).toString()});
    }
    const QStringList *list = ChangeListOf(grid);
    return ApplicantNeedDocsSQL(rows, DocType, int(xp::varToInt64(ID)), list ? *list : QStringList(), !m_savingNew);
}

// --- entrance grades ------------------------------------------------------------

const QStringList &TxpApplicantEditForm::GradeCaptions()
{
    // In the same order as gradeFields in buildUi. Error messages take the caption by the index of
    // the edit, so moving an entry would make them name the wrong subject.
    static const QStringList captions{
        QStringLiteral("по Русскому языку"), QStringLiteral("по Математике"),      QStringLiteral("по Информатике"),
        QStringLiteral("по Истории"),        QStringLiteral("по Физике"),          QStringLiteral("по Географии"),
        QStringLiteral("по Дисциплине № 1"), QStringLiteral("по Дисциплине № 2"), QStringLiteral("по Дисциплине № 3"),
        QStringLiteral("по Дисциплине № 4"),
    };
    return captions;
}

namespace {
QString applicantSlotField(int Slot)
{
    // Slots count from 1 and are padded to two digits: slot 3 gives f_courses_child_mark_03.
    return QStringLiteral("f_courses_child_mark_%1").arg(Slot, 2, 10, QLatin1Char('0'));
}
} // namespace

// Reopens the list of one slot without the disciplines that the other three hold, so none can be
// taken twice. With 10 in slot 1 and 12 in slot 3, the list of slot 2 gets "AND id NOT IN
// (10,12)". The slot's own discipline is not excluded, or its box would have nothing to show.
void TxpApplicantEditForm::FillStateExamDisciplines(int Slot)
{
    QStringList keys;
    for (int other = 1; other <= 4; ++other) {
        if (other == Slot || !Table->Active())
            continue;
        const TField *f = Table->FindField(applicantSlotField(other));
        if (f && !f->IsNull())
            keys << f->AsString();
    }
    QString sql = ApplicantCoursesSQL;
    if (!keys.isEmpty())
        sql += QStringLiteral(" AND id NOT IN (") + keys.join(QLatin1Char(',')) + QLatin1Char(')');
    sql += QStringLiteral(" ORDER BY   sort_order, name ");
    TcxDBLookupComboBox *box = EGEDisc[size_t(Slot - 1)];
    // -1 marks the box as being refilled, and EGEDiscPropertiesChange ignores a change reported in
    // that state. The scope guard resets it to 0 even if the query fails.
    box->setProperty("Tag", -1);
    const auto done = qScopeGuard([box] { box->setProperty("Tag", 0); });
    openLookup(*qryCourses[size_t(Slot - 1)], sql);
}

void TxpApplicantEditForm::RequeryStateExamDisciplines()
{
    for (int slot = 1; slot <= 4; ++slot)
        FillStateExamDisciplines(slot);
}

// A new discipline in one slot alters what the other three may offer, so those are refilled and
// the slot itself is not. The two flags and the tag stop a refill from starting further refills.
void TxpApplicantEditForm::EGEDiscPropertiesChange(int Slot)
{
    if (Closing || DisciplineRequery || EGEDisc[size_t(Slot - 1)]->property("Tag").toInt() == -1)
        return;
    for (int other = 1; other <= 4; ++other)
        if (other != Slot)
            FillStateExamDisciplines(other);
}

// Central reaction to field changes, whoever caused them. The state and the discipline lists are
// kept in step at any time; the exclusion rule further down applies only while changes are
// tracked, so that loading a row does not alter it. Names are compared in lower case. Without a
// field there is nothing to react to.
void TxpApplicantEditForm::dataFieldChanged(TField *Field)
{
    if (!Field)
        return;
    const QString name = Field->FieldName().toLower();
    if (name == QLatin1String("causefailureid"))
        ShowState();
    for (int slot = 1; slot <= 4; ++slot)
        if (name == applicantSlotField(slot))
            EGEDiscPropertiesChange(slot);
    if (!TrackChanges || Closing)
        return;
    // A right to admission without competition and an advantage exclude each other.
    if (name == QLatin1String("advantage_to_enter") && !Field->IsNull() && Field->AsInteger() != 0) {
        TField *right = Table->FieldByName(u"right_to_enter");
        if (right->IsNull() || right->AsInteger() != 0)
            right->SetAsInteger(0);
    } else if (name == QLatin1String("right_to_enter") && !Field->IsNull() && Field->AsInteger() != 0) {
        TField *advantage = Table->FieldByName(u"advantage_to_enter");
        if (advantage->IsNull() || advantage->AsInteger() != 0)
            advantage->SetAsInteger(0);
    }
}

// Accepts up to 10 points and puts the last accepted text back when more is entered: after "7",
// typing "75" returns to "7", while "10" stays. An emptied box is allowed and does not replace the
// remembered text. The blocker keeps the correction from running this handler again.
void TxpApplicantEditForm::cxDBTextEditIndividualProgressPropertiesChange()
{
    if (Closing)
        return;
    const QString text = edIndividualProgress->text();
    if (!text.isEmpty()) {
        if (xp::strToIntDef(text, 0) > 10) {
            const QSignalBlocker block(edIndividualProgress);
            edIndividualProgress->setText(LastIndividualProgress);
        }
        LastIndividualProgress = edIndividualProgress->text();
    }
}

// Folds or opens the block and shifts the page range by the same amount in both directions, so a
// pair of clicks returns to the starting range. stateChanged fires on a real change only, which
// keeps the sum right.
void TxpApplicantEditForm::cbShowEGEChange()
{
    if (Closing)
        return;
    const bool open = cbShowEGE->isChecked();
    FoldPanel(pnlEGE, open ? 302 : 21, open);
    m_designRange += open ? 139 : -139;
    UpdateMainRange();
}

// The inner box is sized first, because the outer panel takes its folded height from it. 321 is
// the difference between the outer panel's two heights, 342 - 21.
void TxpApplicantEditForm::cbShowOfficerGradesChange()
{
    if (Closing)
        return;
    const bool open = cbShowOfficerGrades->isChecked();
    FoldPanel(gbOfficerGrades, open ? 332 : 21, open);
    FoldPanel(pnlOfficerGrades, open ? 342 : 21, open, gbOfficerGrades);
    m_designRange += open ? 321 : -321;
    UpdateMainRange();
}

// Levels 1 and 4 are the officers' selection: their block is opened, the state-exam block folded,
// and both boxes are locked in that state. Any other key, also -1 for no level, does the opposite.
// The folding itself is done by the handlers that setChecked sets off.
void TxpApplicantEditForm::cbPreparationLevelcxComboBoxPropertiesChange()
{
    if (Closing)
        return;
    const qint64 key = GetSelectedKey(cbPreparationLevel, -1);
    const bool officers = key == 1 || key == 4;
    cbShowOfficerGrades->setChecked(officers);
    cbShowOfficerGrades->setEnabled(officers);
    cbShowEGE->setChecked(!officers);
    cbShowEGE->setEnabled(!officers);
    for (QWidget *w : {static_cast<QWidget *>(lblTheoreticalPart), static_cast<QWidget *>(RxSpinEdit1),
                       static_cast<QWidget *>(lblPracticalPart), static_cast<QWidget *>(RxSpinEdit10)})
        w->setVisible(officers);
}

// Adds up rows 0 to 3 as theory and 4 to 7 as practice. It writes both totals at each change of a
// row, so a total loaded from the database has to be set after the rows, as LoadOfficerGrades
// does.
void TxpApplicantEditForm::edtHSCourseTeor1Change()
{
    if (Closing)
        return;
    int theory = 0, practice = 0;
    for (size_t i = 0; i < OfficerRows.size(); ++i)
        (i < 4 ? theory : practice) += OfficerRows[i].Spin->value();
    RxSpinEdit1->setValue(theory);
    RxSpinEdit10->setValue(practice);
}

void TxpApplicantEditForm::FillOfficerDisciplineLists()
{
    // The rows of the table, not every combo with a tag: the faculty list's tag is a faculty key.
    const auto q = dataModule().CreateDataSetFromSQL(
        QStringLiteral("select id, name from meta_course where InEntranceExamUse = 1 order by sort_order, name"));
    // One query serves all eight rows; First() in the inner loop takes it back to the start for
    // each of them.
    for (const TOfficerRow &r : OfficerRows) {
        const QSignalBlocker block(r.Combo);
        r.Combo->clear();
        for (q->First(); !q->Eof(); q->Next())
            AddComboItem(r.Combo, q->Fields()[0]->AsLargeInt(), q->Fields()[1]->AsString());
        r.Combo->setCurrentIndex(-1);
    }
}

// Clears and closes both totals without raising their signals. Whoever calls it goes on to
// ApplyOfficerDisciplines, which decides whether they may be typed in.
void TxpApplicantEditForm::ResetOfficerTotals()
{
    for (TcxSpinEdit *t : {RxSpinEdit1, RxSpinEdit10}) {
        const QSignalBlocker block(t);
        t->setEnabled(false);
        t->setValue(0);
    }
}

// Empties all rows and opens those for which the plan of this year and profession names a
// discipline. Without a profession everything stays closed, the totals included. If several plans
// fit, they are read in the order of planid and a later one overrides the same row.
void TxpApplicantEditForm::ApplyOfficerDisciplines(int StudyYear, const QVariant &Profession)
{
    // The rows of another profession go first, so that none of them is saved.
    for (const TOfficerRow &r : OfficerRows) {
        // Blocked, or each of the eight resets would recompute the totals.
        const QSignalBlocker block(r.Spin);
        r.Spin->setEnabled(false);
        r.Spin->setValue(0);
        const QSignalBlocker comboBlock(r.Combo);
        r.Combo->setCurrentIndex(-1);
    }
    if (Profession.isNull() || !Profession.isValid())
        return;
    const auto q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("select h.taghs, h.disc_type, h.val_max, mc.name from receive_pass_grade_hs h join receiveplan r "
                       "on r.planid = h.planid left join meta_course mc on mc.id = h.disc_type where r.yearid = %d and "
                       "r.militaryprofession = %d and h.disc_type <> 0 order by h.planid, h.taghs"),
        {StudyYear, Profession.toLongLong()}));
    bool theory = false, practice = false;
    for (q->First(); !q->Eof(); q->Next()) {
        const int tag = q->FieldByName(u"taghs")->AsInteger();
        // 1 to 4 are theory and 11 to 14 practice; other tags have no row on the form and are
        // passed over.
        if ((tag >= 1 && tag <= 4) || (tag >= 11 && tag <= 14)) {
            ApplyOfficerDiscipline(tag, q->FieldByName(u"disc_type")->AsLargeInt(), q->FieldByName(u"val_max")->AsInteger());
            (tag <= 4 ? theory : practice) = true;
        }
    }
    // A total is open for typing when the plan has no rows for its part. If the plan names theory
    // disciplines only, the theory total is computed and closed, and the practice total is entered
    // by hand.
    RxSpinEdit1->setEnabled(!theory);
    RxSpinEdit10->setEnabled(!practice);
}

// Finds the row by the negated tag: 12 from the plan belongs to the row tagged -12. The highest
// grade comes from the plan and is set before LoadOfficerGrades fills in a stored one.
void TxpApplicantEditForm::ApplyOfficerDiscipline(int TagHS, qint64 Discipline, int MaxValue)
{
    for (const TOfficerRow &r : OfficerRows) {
        if (r.Tag != -TagHS)
            continue;
        r.Spin->setEnabled(true);
        r.Spin->setMaximum(MaxValue);
        const QSignalBlocker block(r.Combo);
        if (!SelectComboByKey(r.Combo, Discipline))
            r.Combo->setCurrentIndex(-1);
    }
}

// Stored grades go to enabled rows only, so a grade of a discipline that the plan has dropped is
// not shown. Each setValue recomputes the totals, and that is why the stored totals are written
// after the loop.
void TxpApplicantEditForm::LoadOfficerGrades()
{
    const auto q = dataModule().CreateDataSetFromSQL(
        QStringLiteral("SELECT tag, grade FROM xp_applicant_HS_grades WHERE xp_key = ") + QString::number(rowInt("xp_key")));
    for (q->First(); !q->Eof(); q->Next())
        for (const TOfficerRow &r : OfficerRows)
            if (r.Tag == q->FieldByName(u"tag")->AsInteger() && r.Spin->isEnabled())
                r.Spin->setValue(q->FieldByName(u"grade")->AsInteger());
    RxSpinEdit1->setValue(rowInt("theoretical_part"));
    RxSpinEdit10->setValue(rowInt("practical_part"));
}

// One DELETE, then at most one INSERT for all enabled rows. For key 7 with grades 5 and 4 in the
// first two rows the values are "(7, -1, 5),(7, -2, 4)". When no row is enabled the DELETE stands
// alone and the applicant ends up without such grades.
QStringList TxpApplicantEditForm::OfficerGradeStatements(int Key) const
{
    QStringList out{QStringLiteral("DELETE FROM xp_applicant_HS_grades WHERE xp_key = ") + QString::number(Key)};
    QString insert = QStringLiteral("INSERT INTO xp_applicant_HS_grades(xp_key,tag,grade) VALUES ");
    bool any = false;
    for (const TOfficerRow &r : OfficerRows) {
        if (!r.Spin->isEnabled())
            continue;
        insert += xp::format(QStringLiteral("(%0:d, %1:d, %2:d),"), {Key, r.Tag, r.Spin->value()});
        any = true;
    }
    if (any) {
        // Each row was added with a comma behind it; the last one has to go for the statement to
        // be valid.
        insert.chop(1);
        out << insert;
    }
    return out;
}

void TxpApplicantEditForm::SaveOfficerGrades()
{
    if (Closing)
        return;
    // One transaction: a refused insert keeps the grades stored before.
    TxpTransaction::RunBatch(dataModule(), OfficerGradeStatements(int(xp::varToInt64(ID))));
}

// Takes the four disciplines from the admission plan of the applicant's year, direction and
// programme. A slot without a discipline loses its grade, a slot with one keeps its grade or gets
// 0. The plan is found through the stored row, so that must be posted first. If no plan fits, the
// UPDATE changes nothing.
void TxpApplicantEditForm::ApplyPassCourses()
{
    const int key = int(xp::varToInt64(ID));
    QString sets;
    for (int i = 1; i <= 4; ++i) {
        const QString n = QString::number(i);
        const QString nn = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        // For i = 2 this sets f_courses_child_mark_02 from pass_course2 and adjusts
        // child_mark_disc_02: %1 is the padded number of the applicant's columns, %2 the plain one
        // of the plan's.
        sets += QStringLiteral("f_courses_child_mark_%1 = g.pass_course%2, child_mark_disc_%1 = CASE WHEN g.pass_course%2 "
                               "IS NULL THEN NULL ELSE COALESCE(a.child_mark_disc_%1, 0) END")
                    .arg(nn, n);
        if (i < 4)
            sets += QStringLiteral(", ");
    }
    // Of two plans of one year, direction and level the lowest planid holds.
    dataModule().ExecuteSQL(xp::format(
        QStringLiteral("UPDATE xp_applicant a SET %s FROM (SELECT pg.* FROM receive_pass_grade pg JOIN receiveplan r ON "
                       "r.planid = pg.planid JOIN edu_direction ed ON ed.edu_direct_id = r.edudirection JOIN xp_applicant "
                       "x ON x.xp_key = %d WHERE r.yearid = x.studyyear AND ed.training_direct_id = x.training_direct AND "
                       "ed.program_level = x.edu_program ORDER BY pg.planid LIMIT 1) g WHERE a.xp_key = %d"),
        {sets, key, key}));
}

bool TxpApplicantEditForm::CheckStateExamDisciplines()
{
    for (int slot = 1; slot <= 4; ++slot) {
        // The four slots follow the six fixed subjects, so slot 1 is edit 6. The caption in the
        // message uses the same offset.
        TcxDBTextEdit *grade = GradeEdits[size_t(5 + slot)];
        const TField *course = Table->FindField(applicantSlotField(slot));
        // A grade without a discipline is refused; a discipline without a grade is fine. A key of
        // 0 counts as no discipline.
        if (!grade->text().trimmed().isEmpty() && (!course || course->IsNull() || course->AsInteger() == 0)) {
            fail(EGEDisc[size_t(slot - 1)],
                 QStringLiteral("Оценка ЕГЭ в поле \"") + GradeCaptions().at(5 + slot) + QStringLiteral("\"\r\n") +
                     QStringLiteral("указана, но не выбрана дисциплина, которой она соответствует."));
            return false;
        }
    }
    return true;
}

// Checks all ten edits, both the fixed subjects and the slots. An empty one is skipped, since
// SaveData stores it as NULL; 0 and 100 are still accepted.
bool TxpApplicantEditForm::CheckStateExamRange()
{
    for (int i = 0; i < 10; ++i) {
        const QString text = GradeEdits[size_t(i)]->text().trimmed();
        if (text.isEmpty())
            continue;
        // A text that is no integer stops here with the conversion error.
        const int value = xp::strToInt(text);
        if (value > 100 || value < 0) {
            fail(GradeEdits[size_t(i)], QStringLiteral("Оценка ЕГЭ в поле \"") + GradeCaptions().at(i) +
                                            QStringLiteral("\"\r\n") +
                                            QStringLiteral("должна быть в границах от 0 до 100."));
            return false;
        }
    }
    return true;
}

// --- privileges -------------------------------------------------------------------

void TxpApplicantEditForm::PrivilegeGridLoaded()
{
    // Keeps the column pointers that LoadPrivileges and EditPrivilege use without a check, so the
    // names must agree with those given in buildUi.
    for (int i = 0; i < PrivilegeGrid->GetColumnCount(); ++i) {
        TcxTreeListColumn *c = PrivilegeGrid->Columns()[i];
        if (c->Name() == QLatin1String("PrivilegeIDColumn"))
            PrivilegeIDColumn = c;
        else if (c->Name() == QLatin1String("PrivilegeNameColumn"))
            PrivilegeNameColumn = c;
        else if (c->Name() == QLatin1String("PrivilegeWhoColumn"))
            PrivilegeWhoColumn = c;
    }
}

// Shows what is stored, in the order of the keys. A new applicant has no key to look for and gets
// an empty grid.
void TxpApplicantEditForm::LoadPrivileges()
{
    PrivilegeGrid->Clear();
    if (IsNewRecord())
        return;
    const auto q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("select xp_pf_pp, PrivilegeName, Privilege_family from xp_applicant_file_privilege "
                                  "where mid = %d order by xp_pf_pp"),
                   {xp::varToInt64(ID)}));
    for (q->First(); !q->Eof(); q->Next()) {
        TcxTreeListNode *n = PrivilegeGrid->Add();
        n->setValue(PrivilegeIDColumn->ItemIndex(), q->Fields()[0]->AsInteger());
        n->setValue(PrivilegeNameColumn->ItemIndex(), q->Fields()[1]->AsString());
        n->setValue(PrivilegeWhoColumn->ItemIndex(), q->Fields()[2]->AsString());
    }
}

// Key 0 adds a privilege, another key edits that one. The dialog is pointed at the applicants'
// table and stores the record itself, independently of the applicant's save.
void TxpApplicantEditForm::EditPrivilege(int Key)
{
    {
        TxpPrivilegeEditForm dialog(this);
        dialog.IsApplicant = true;
        dialog.PersonID = int(xp::varToInt64(ID));
        dialog.ID = QVariant(qint32(Key));
        dialog.TableName = QStringLiteral("xp_applicant_file_privilege");
        if (dialog.ShowModal() == mrOk && dialog.Changed) {
            const auto q = dataModule().CreateDataSetFromSQL(
                xp::format(QStringLiteral("select xp_pf_pp, PrivilegeName, Privilege_family from "
                                          "xp_applicant_file_privilege where xp_pf_pp = %d"),
                           {xp::varToInt64(dialog.ID)}));
            TcxTreeListNode *n = Key == 0 ? PrivilegeGrid->Add() : PrivilegeGrid->GetFocusedNode();
            if (n && !q->Eof()) {
                n->setValue(PrivilegeIDColumn->ItemIndex(), q->Fields()[0]->AsInteger());
                n->setValue(PrivilegeNameColumn->ItemIndex(), q->Fields()[1]->AsString());
                n->setValue(PrivilegeWhoColumn->ItemIndex(), q->Fields()[2]->AsString());
                n->SetFocused();
            }
        }
    }
    // Whatever the dialog did, the grid shows what is stored.
    LoadPrivileges();
}

void TxpApplicantEditForm::PrivilegeAddButtonClick()
{
    EditPrivilege(0);
}

void TxpApplicantEditForm::PrivilegeEditButtonClick()
{
    // Without a focused row there is nothing to edit, and the click is ignored.
    if (TcxTreeListNode *n = PrivilegeGrid->GetFocusedNode())
        EditPrivilege(n->getValue(PrivilegeIDColumn->ItemIndex()).toInt());
}

void TxpApplicantEditForm::PrivilegeDeleteButtonClick()
{
    TcxTreeListNode *n = PrivilegeGrid->GetFocusedNode();
    if (!n || !ConfirmYesNo(QStringLiteral("Удалить запись?")))
        return;
    // At once, not with the applicant's save.
    dataModule().ExecuteSQL(QStringLiteral("DELETE FROM xp_applicant_file_privilege WHERE xp_pf_pp = ") +
                            QString::number(n->getValue(PrivilegeIDColumn->ItemIndex()).toInt()));
    // The node goes after the statement has run, so a failed deletion that raises an error leaves
    // the row in the grid.
    n->Delete();
}
