/*
 * Edits the passing grades of one admission plan, whose planid is the form's ID. Page 1 holds
 * minimums kept as columns of receive_pass_grade, with its spin boxes copied from and to Table by
 * hand and its lookups and check boxes bound to DataSource. Page 2 holds the complex tactical
 * task, stored as one row per code in receive_pass_grade_hs and matched to controls through their
 * "Tag" property. LoadData opens the lists before it sets values, and FormShow picks the page to
 * show by preparation level. SaveData writes both pages in one transaction, whichever page is
 * visible.
 */
#include "TEGEPassEditForm.h"
#include "RecordSaveRollback.h"

#include "ModuleSql.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpUtilUnit.h"

#include <QGridLayout>
#include <QLabel>
#include <QScopeGuard>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// The state-exam subjects of this form by their profile codes -1 to -10,
// with the column of their minimum.
struct TPassGradeSubject
{
    // Serves as the id of the subject's row in the profile list, where it stands beside the
    // meta_course ids of the four disciplines.
    int Code;
    const char *Name;
    // Column of receive_pass_grade, read by LoadPassFields and written by StorePassFields.
    const char *Field;
};
// The order is binding: buildUi, SubjectEdits and the load and store loops pair entry i with spin
// box i for i from 0 to 9. A new subject must be added at the same position in each of them, and
// the loop bounds of 10 raised.
constexpr TPassGradeSubject PassGradeSubjects[] = {
    {-1, "Русский язык", "russ_pass"},   {-2, "Математика", "math_pass"},          {-3, "Физика", "phys_pass"},
    {-4, "География", "geog_pass"},      {-5, "Информатика", "info_pass"},          {-6, "История", "hist_pass"},
    {-7, "Иностранный язык", "lang_pass"}, {-8, "Обществознание", "social_pass"}, {-9, "Химия", "chemistry_pass"},
    {-10, "Биология", "biology_pass"},
};
// The page-2 row codes of the disciplines, in the order they are written.
constexpr int PassGradeDisciplineTags[] = {1, 2, 3, 4, 11, 12, 13, 14};

// passGradeFill reads the columns by position, so id must stay first and name second.
const QString PassGradeCourseSQL = QStringLiteral(
    "SELECT id, name FROM meta_course WHERE InEntranceExamUse = 1 ORDER BY sort_order, name");

// An untagged control gives -1 and not 0, because 0 is a real code: the totals row of the
// theoretical part.
int passGradeTag(const QObject *Control)
{
    const QVariant v = Control->property("Tag");
    return v.isValid() ? v.toInt() : -1;
}

void passGradeFill(TcxComboBox *Box, const QString &SQL)
{
    Box->clear();
    const auto q = dataModule().CreateDataSetFromSQL(SQL);
    for (; !q->Eof(); q->Next())
        AddComboItem(Box, q->Fields()[0]->AsLargeInt(), q->Fields()[1]->AsString());
    // Leaves nothing selected, so a combo shows a course only once a stored row or the user picks
    // one.
    Box->setCurrentIndex(-1);
}
} // namespace

TEGEPassEditForm::TEGEPassEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    // Runs before FinishCreate, so that the table name, the queries and the controls are in place
    // by then. The deferred base constructor leaves room for this.
    buildUi();
    FinishCreate();
}

TEGEPassEditForm::~TEGEPassEditForm() = default;

void TEGEPassEditForm::buildUi()
{
    setObjectName(QStringLiteral("EGEPassEditForm"));
    setWindowTitle(QStringLiteral("Проходные баллы"));
    Table->SetTableName(QStringLiteral("receive_pass_grade"));
    Table->KeyField = QStringLiteral("planid");
    qryCourse = std::make_unique<TqdmQuery>();
    qryCourse->ReadOnly = true;
    qryProfCourses = std::make_unique<TqdmQuery>();
    qryProfCourses->ReadOnly = true;
    m_profSource = new TDataSource(this);
    // Both profile lookups share this one source, so reopening qryProfCourses refreshes the two
    // together.
    m_profSource->SetDataSet(qryProfCourses.get());
    // Each discipline lookup gets its own query because the lists come to differ: each one leaves
    // out the courses picked in the other three.
    for (int i = 0; i < 4; ++i) {
        m_courseLists[size_t(i)] = std::make_unique<TqdmQuery>();
        m_courseLists[size_t(i)]->ReadOnly = true;
        m_courseSources[size_t(i)] = new TDataSource(this);
        m_courseSources[size_t(i)]->SetDataSet(m_courseLists[size_t(i)].get());
    }

    auto *layout = new QVBoxLayout(ClientPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    lblYear = new QLabel(ClientPanel);
    lblYear->setObjectName(QStringLiteral("lblYear"));
    layout->addWidget(lblYear);
    PageControl = new QTabWidget(ClientPanel);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    layout->addWidget(PageControl, 1);
    tsPage1 = new QWidget(PageControl);
    tsPage1->setObjectName(QStringLiteral("tsPage1"));
    PageControl->addTab(tsPage1, QStringLiteral("Окно 1"));
    tsPage2 = new QWidget(PageControl);
    tsPage2->setObjectName(QStringLiteral("tsPage2"));
    PageControl->addTab(tsPage2, QStringLiteral("Окно 2"));

    auto spin = [](QWidget *Parent, const QString &Name, int Max) {
        auto *s = new TcxSpinEdit(Parent);
        s->setObjectName(Name);
        // QSpinBox clamps to this range, so a number above Max is shown as Max.
        s->setRange(0, Max);
        return s;
    };
    // Page 1: the subjects, the four disciplines, the profile disciplines.
    auto *g1 = new QGridLayout(tsPage1);
    lblProf = new QLabel(tsPage1);
    lblProf->setObjectName(QStringLiteral("lblProf"));
    g1->addWidget(lblProf, 0, 0, 1, 4);
    // Addresses of the members, so that the loop below can create the spin boxes and assign them.
    // The order is that of PassGradeSubjects.
    TcxSpinEdit **subjects[] = {&edtRuss, &edtMath, &edtPhys, &edtGeog, &edtInfo,
                                &edtHist, &edtLang, &edtSocial, &edtChemistry, &edtBiology};
    const char *names[] = {"edtRuss", "edtMath", "edtPhys", "edtGeog", "edtInfo",
                           "edtHist", "edtLang", "edtSocial", "edtChemistry", "edtBiology"};
    for (int i = 0; i < 10; ++i) {
        *subjects[i] = spin(tsPage1, QString::fromLatin1(names[i]), 100);
        // Two subjects share a grid row, each as a label and an edit. For i = 3 the label goes to
        // row 2, column 2, and the edit to column 3; i = 9 ends in row 5.
        g1->addWidget(new QLabel(QString::fromUtf8(PassGradeSubjects[i].Name), tsPage1), 1 + i / 2, (i % 2) * 2);
        g1->addWidget(*subjects[i], 1 + i / 2, (i % 2) * 2 + 1);
        // A subject belongs to the profile list only while its minimum is not 0, so each change of
        // value rebuilds that list. This also fires when LoadPassFields sets a new value.
        connect(*subjects[i], qOverload<int>(&QSpinBox::valueChanged), this,
                [this] { Guard(QStringLiteral("cbChangeToUbdateProfCourses"), [this] { cbChangeToUbdateProfCourses(); }); });
    }
    // The subjects end in row 5; the disciplines take rows 7 to 10, which leaves row 11 for the
    // first profile lookup.
    int row = 7;
    for (int i = 0; i < 4; ++i, ++row) {
        const QString n = QString::number(i + 1);
        g1->addWidget(new QLabel(QStringLiteral("Дисциплина ") + n, tsPage1), row, 0);
        auto *l = new TcxDBLookupComboBox(tsPage1);
        l->setObjectName(QStringLiteral("cbCourse") + n);
        l->SetDataSource(DataSource);
        l->SetDataField(QStringLiteral("pass_course") + n);
        l->SetLookupSource(m_courseSources[size_t(i)]);
        l->setKeyField(QStringLiteral("id"));
        l->setListField(QStringLiteral("name"));
        // The index tells the handler which lookup changed, so that it can leave that one's own
        // list alone.
        l->setOnChange([this, i](QObject *) {
            Guard(QStringLiteral("cbCourse1PropertiesEditValueChanged"), [this, i] { cbCourse1PropertiesEditValueChanged(i); });
        });
        cbCourse[size_t(i)] = l;
        g1->addWidget(l, row, 1);
        cxDBSpinEdit[size_t(i)] = spin(tsPage1, QStringLiteral("cxDBSpinEdit") + n, 100);
        connect(cxDBSpinEdit[size_t(i)], qOverload<int>(&QSpinBox::valueChanged), this,
                [this] { Guard(QStringLiteral("cbChangeToUbdateProfCourses"), [this] { cbChangeToUbdateProfCourses(); }); });
        g1->addWidget(cxDBSpinEdit[size_t(i)], row, 2);
        auto *c = new TcxDBCheckBox(tsPage1);
        c->setObjectName(QStringLiteral("cxDBCheckBox") + n);
        c->setText(QStringLiteral("ДВИ"));
        c->SetDataSource(DataSource);
        c->SetDataField(QStringLiteral("dvi") + n);
        cxDBCheckBox[size_t(i)] = c;
        g1->addWidget(c, row, 3);
    }
    // Uses and advances the outer row counter, so the order of the two calls below is the order on
    // the page.
    auto profLookup = [&](const char *name, const char *field, const QString &caption) {
        g1->addWidget(new QLabel(caption, tsPage1), row, 0);
        auto *l = new TcxDBLookupComboBox(tsPage1);
        l->setObjectName(QString::fromLatin1(name));
        l->SetDataSource(DataSource);
        l->SetDataField(QString::fromLatin1(field));
        l->SetLookupSource(m_profSource);
        l->setKeyField(QStringLiteral("id"));
        l->setListField(QStringLiteral("name"));
        g1->addWidget(l, row++, 1, 1, 3);
        return l;
    };
    cbProfCourse1 = profLookup("cbProfCourse1", "prof_course1", QStringLiteral("Профильная дисц."));
    cbProfCourse2 = profLookup("cbProfCourse2", "prof_course2", QStringLiteral("Профильная дисц.2"));
    g1->setRowStretch(row, 1);

    // Page 2: the complex tactical task; every control carries its row code.
    auto *g2 = new QGridLayout(tsPage2);
    lblProf2 = new QLabel(tsPage2);
    lblProf2->setObjectName(QStringLiteral("lblProf2"));
    g2->addWidget(lblProf2, 0, 0, 1, 4);
    g2->addWidget(new QLabel(QStringLiteral("баллы, не менее"), tsPage2), 1, 2);
    g2->addWidget(new QLabel(QStringLiteral("не более"), tsPage2), 1, 3);
    // The tag links a control to its taghs code in receive_pass_grade_hs. Loading, saving and
    // enabling find page-2 controls by it, so a control with a wrong tag would read or write
    // another row.
    auto tagged = [](QWidget *w, int tag) {
        w->setProperty("Tag", tag);
        return w;
    };
    int r2 = 2;
    // Adds one part: a totals row, then four discipline rows with consecutive codes. For the
    // practical part (firstTag 11, firstBox 5), i = 2 gives tag 13 and cxCheckBox7, kept at index
    // 6. With r2 starting at 2, the theoretical part fills rows 2 to 6 and the practical part rows
    // 7 to 11.
    auto part = [&](const char *totalName, const QString &caption, int totalTag, const char *comboName, int firstTag,
                    int firstBox, std::array<TcxComboBox *, 4> &combos, TcxSpinEdit *&totalMin, TcxSpinEdit *&totalMax) {
        g2->addWidget(new QLabel(caption, tsPage2), r2, 0, 1, 2);
        totalMin = spin(tsPage2, QStringLiteral("edtHSTotal%1Min").arg(QString::fromLatin1(totalName)), 1000);
        totalMax = spin(tsPage2, QStringLiteral("edtHSTotal%1Max").arg(QString::fromLatin1(totalName)), 1000);
        // Minimum and maximum share one tag; SpinOfTag tells them apart by "Min" or "Max" in the
        // object name, so those words must stay in the names.
        tagged(totalMin, totalTag);
        tagged(totalMax, totalTag);
        g2->addWidget(totalMin, r2, 2);
        g2->addWidget(totalMax, r2++, 3);
        for (int i = 0; i < 4; ++i, ++r2) {
            const int tag = firstTag + i;
            auto *box = new TcxCheckBox(tsPage2);
            box->setObjectName(QStringLiteral("cxCheckBox%1").arg(firstBox + i));
            box->setText(QStringLiteral("Дисциплина %1").arg(i + 1));
            tagged(box, tag);
            cxCheckBox[size_t(firstBox - 1 + i)] = box;
            auto *combo = new TcxComboBox(tsPage2);
            combo->setObjectName(QStringLiteral("%1%2").arg(QString::fromLatin1(comboName)).arg(i + 1));
            combo->setStyle(TComboBoxStyle::csDropDownList);
            combo->loaded();
            tagged(combo, tag);
            combos[size_t(i)] = combo;
            // The digits in the name are not the tag. The third theoretical discipline gets the
            // stem edtHSCourseTeor13 but tag 3, while tag 13 belongs to the practical part.
            const QString stem = QStringLiteral("edtHSCourse%1%2").arg(QString::fromLatin1(totalName)).arg(i + 1);
            auto *lo = spin(tsPage2, stem + QStringLiteral("Min"), 1000);
            auto *hi = spin(tsPage2, stem + QStringLiteral("Max"), 1000);
            tagged(lo, tag);
            tagged(hi, tag);
            g2->addWidget(box, r2, 0);
            g2->addWidget(combo, r2, 1);
            g2->addWidget(lo, r2, 2);
            g2->addWidget(hi, r2, 3);
            connect(box, &QCheckBox::toggled, this,
                    [this, box] { Guard(QStringLiteral("cxCheckBoxHSClick"), [this, box] { cxCheckBoxHSClick(box); }); });
            // A new box is unchecked and emits no toggled signal, so the handler is called once by
            // hand to disable the row. It must come after the combo and both spin boxes are
            // tagged, since it looks them up by tag.
            cxCheckBoxHSClick(box);
        }
    };
    part("Teor1", QStringLiteral("Теоретическая часть"), 0, "cbHSCourseTeor", 1, 1, cbHSCourseTeor, edtHSTotalTeor1Min,
         edtHSTotalTeor1Max);
    part("Pract1", QStringLiteral("Практическая часть"), 10, "cbHSCoursePract", 11, 5, cbHSCoursePract,
         edtHSTotalPract1Min, edtHSTotalPract1Max);
    // These two rows have neither a check box nor spin boxes, which is why loading and saving
    // treat codes 21 and 22 apart from the disciplines.
    auto profCombo = [&](const char *name, const QString &caption, int tag) {
        g2->addWidget(new QLabel(caption, tsPage2), r2, 0);
        auto *combo = new TcxComboBox(tsPage2);
        combo->setObjectName(QString::fromLatin1(name));
        combo->setStyle(TComboBoxStyle::csDropDownList);
        combo->loaded();
        tagged(combo, tag);
        g2->addWidget(combo, r2++, 1, 1, 3);
        return combo;
    };
    cbProfCourseHS1 = profCombo("cbProfCourseHS1", QStringLiteral("Профильная дисц."), 21);
    cbProfCourseHS2 = profCombo("cbProfCourseHS2", QStringLiteral("Профильная дисц.2"), 22);
    g2->setRowStretch(r2, 1);
    // The names of the Min/Max fields differ in their stem only: keep the
    // totals' names as the lookups by name expect them.
    edtHSTotalTeor1Min->setObjectName(QStringLiteral("edtHSTotalTeor1Min"));
    edtHSTotalTeor1Max->setObjectName(QStringLiteral("edtHSTotalTeor1Max"));
    edtHSTotalPract1Min->setObjectName(QStringLiteral("edtHSTotalPract1Min"));
    edtHSTotalPract1Max->setObjectName(QStringLiteral("edtHSTotalPract1Max"));
    resize(640, 520);
}

QString TEGEPassEditForm::GetAccessGroup() const
{
    return QStringLiteral("Режимы");
}

QString TEGEPassEditForm::GetAccessSection() const
{
    return QStringLiteral("Организация приема кандидатов");
}

void TEGEPassEditForm::FormShow()
{
    TxpEditForm::FormShow();
    // With the tabs hidden the user can't switch pages; the level alone decides which one is seen.
    PageControl->tabBar()->hide();
    // The level is reached from the plan through its education direction to the preparation
    // structure.
    const int level = xp::sqlInt(
        xp::format(QStringLiteral("SELECT ps.preparation_level FROM receiveplan rp JOIN edu_direction ed ON "
                                  "ed.edu_direct_id = rp.edudirection JOIN preparation_structure ps ON ps.ps_id = "
                                  "ed.program_level WHERE rp.planid = %d"),
                   {ID.toLongLong()}),
        0);
    // Levels 1 and 4 use the complex task on page 2; any other value, the default 0 included,
    // shows page 1.
    PageControl->setCurrentWidget(level == 1 || level == 4 ? tsPage2 : tsPage1);
}

void TEGEPassEditForm::LoadData()
{
    TxpEditForm::LoadData();
    // The left joins keep the plan's row even if its year, profession or direction is missing. In
    // the caption the military profession's short name and name come first, with the training
    // direction's index and name as substitutes.
    const auto q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT rp.planid, sy.name AS year_name, concat(coalesce(mp.shortname, td.training_index), ' ', "
                       "coalesce(mp.name, td.training_direct)) AS prof FROM receiveplan rp LEFT JOIN studyyears sy ON "
                       "sy.syid = rp.yearid LEFT JOIN militaryprofession mp ON mp.mpid = rp.militaryprofession LEFT JOIN "
                       "edu_direction ed ON ed.edu_direct_id = rp.edudirection LEFT JOIN training_directions td ON "
                       "td.training_direct_id = ed.training_direct_id WHERE rp.planid = %d"),
        {ID.toLongLong()}));
    if (!q->Eof()) {
        lblYear->setText(q->FieldByName(u"year_name")->AsString());
        lblProf->setText(q->FieldByName(u"prof")->AsString());
        lblProf2->setText(q->FieldByName(u"prof")->AsString());
    }
    qryCourse->Close();
    qryCourse->SetConnection(dataModule().qdmConnection());
    qryCourse->SetSQL(PassGradeCourseSQL);
    qryCourse->Open();
    {
        // Reopening a list may raise change events in the lookups bound to it. The flag makes
        // cbCourse1PropertiesEditValueChanged ignore them, and the scope guard clears it even if
        // Open throws.
        m_updatingLists = true;
        const auto done = qScopeGuard([this] { m_updatingLists = false; });
        for (int i = 0; i < 4; ++i) {
            TqdmQuery *l = m_courseLists[size_t(i)].get();
            l->Close();
            l->SetConnection(dataModule().qdmConnection());
            // All four lists start with the full set of courses; the picks of the others are left
            // out only from the first change of a discipline on.
            l->SetSQL(PassGradeCourseSQL);
            l->Open();
        }
    }
    // Called directly because a spin box set to the value it already has emits nothing, and the
    // profile list would then stay unopened for a plan whose grades are all 0.
    cbChangeToUbdateProfCourses();
    // The combos need their items before LoadComplexTask, which selects the stored course by its
    // key.
    for (TcxComboBox *c : {cbHSCourseTeor[0], cbHSCourseTeor[1], cbHSCourseTeor[2], cbHSCourseTeor[3],
                           cbHSCoursePract[0], cbHSCoursePract[1], cbHSCoursePract[2], cbHSCoursePract[3],
                           cbProfCourseHS1, cbProfCourseHS2})
        passGradeFill(c, PassGradeCourseSQL);
    LoadComplexTask();
    LoadPassFields();
}

void TEGEPassEditForm::SaveData()
{
    // The grade spin boxes are not bound to DataSource, so their values must reach Table before
    // the inherited save posts the record.
    StorePassFields();
    Accepted = true;
    // The record and what its save writes after it: all or nothing.
    xp::record_form::SaveInOneTransaction(*this, [&] {
        TxpEditForm::SaveData();
        SaveComplexTask();
    });
}

void TEGEPassEditForm::SetAccess()
{
    TxpEditForm::SetAccess();
    cbChangeToUbdateProfCourses();
}

QList<TcxSpinEdit *> TEGEPassEditForm::SubjectEdits() const
{
    // Same order as PassGradeSubjects, since callers index both with the same i.
    return {edtRuss, edtMath, edtPhys, edtGeog, edtInfo, edtHist, edtLang, edtSocial, edtChemistry, edtBiology};
}

void TEGEPassEditForm::cbChangeToUbdateProfCourses()
{
    // Spin box signals and SetAccess can lead here at any stage, so without a query or a
    // connection the list is simply left as it is.
    if (!qryProfCourses || !dataModule().qdmConnection())
        return;
    // This row is always present, so the statement is valid even with every grade at 0. With only
    // Russian at 40, the list holds ids 1 and -1.
    QString sql = QStringLiteral(" SELECT 1::integer as id, 'Физическая подготовка'::varchar(250) as name ");
    const QList<TcxSpinEdit *> edits = SubjectEdits();
    for (int i = 0; i < 10; ++i)
        if (edits[i]->value() != 0)
            sql += xp::format(QStringLiteral(" UNION SELECT %0:s, %1:s::varchar(250)  "),
                              {QString::number(PassGradeSubjects[i].Code),
                               SqlStringLiteral(QString::fromUtf8(PassGradeSubjects[i].Name))});
    for (int i = 0; i < 4; ++i) {
        TcxDBLookupComboBox *l = cbCourse[size_t(i)];
        const QVariant v = l->GetEditValue();
        // A discipline is offered as a profile one only if it has both a course chosen and a grade
        // other than 0. UNION merges rows that have the same id and name.
        if (cxDBSpinEdit[size_t(i)]->value() != 0 && !l->DisplayText().isEmpty() && !v.isNull())
            sql += xp::format(QStringLiteral(" UNION SELECT %0:s, %1:s::varchar(250)  "),
                              {QString::number(v.toLongLong()), SqlStringLiteral(l->DisplayText())});
    }
    qryProfCourses->Close();
    qryProfCourses->SetConnection(dataModule().qdmConnection());
    qryProfCourses->SetSQL(sql);
    qryProfCourses->Open();
}

// Rebuilds the lists of the other three lookups after one has changed, so that a course picked in
// one is not offered in another. Then the profile list follows.
void TEGEPassEditForm::cbCourse1PropertiesEditValueChanged(int Changed)
{
    if (m_updatingLists)
        return;
    m_updatingLists = true;
    const auto done = qScopeGuard([this] { m_updatingLists = false; });
    for (int j = 0; j < 4; ++j) {
        if (j == Changed)
            continue;
        // The leading 0 keeps NOT IN from getting an empty list, which would be a syntax error.
        // With courses 5 and 8 in the first two lookups and Changed = 1, the first list excludes
        // 0,8 and the last two exclude 0,5,8.
        QString list = QStringLiteral("0");
        for (int k = 0; k < 4; ++k) {
            // A lookup's own pick is not excluded from its list; otherwise the chosen course would
            // vanish from it.
            if (k == j)
                continue;
            const QVariant v = cbCourse[size_t(k)]->GetEditValue();
            if (!v.isNull() && v.toString() != QString())
                list += QLatin1Char(',') + QString::number(v.toLongLong());
        }
        TqdmQuery *q = m_courseLists[size_t(j)].get();
        q->Close();
        q->SetConnection(dataModule().qdmConnection());
        q->SetSQL(QStringLiteral("SELECT id, name FROM meta_course WHERE InEntranceExamUse = 1 AND id NOT IN (%1) ORDER BY "
                                 "sort_order, name")
                      .arg(list));
        q->Open();
    }
    // Cleared before the profile list is rebuilt; the guard above serves the case where an
    // exception leaves the loop early.
    m_updatingLists = false;
    cbChangeToUbdateProfCourses();
}

// Enables or disables the combo and both spin boxes of the box's row. Their contents stay when the
// box is cleared, but SaveComplexTask then writes no row for them.
void TEGEPassEditForm::cxCheckBoxHSClick(TcxCheckBox *Box)
{
    const int tag = passGradeTag(Box);
    const bool on = Box->isChecked();
    if (TcxComboBox *c = ComboOfTag(tag))
        c->setEnabled(on);
    for (const QString &part : {QStringLiteral("Min"), QStringLiteral("Max")})
        if (TcxSpinEdit *s = SpinOfTag(tag, part))
            s->setEnabled(on);
}

TcxCheckBox *TEGEPassEditForm::CheckOfTag(int Tag) const
{
    // Only page 2 is searched, so the check boxes of page 1 can't match. Codes 0, 10, 21 and 22
    // have no box and give nullptr, which callers must expect.
    for (TcxCheckBox *c : tsPage2->findChildren<TcxCheckBox *>())
        if (passGradeTag(c) == Tag)
            return c;
    return nullptr;
}

TcxComboBox *TEGEPassEditForm::ComboOfTag(int Tag) const
{
    for (TcxComboBox *c : tsPage2->findChildren<TcxComboBox *>())
        if (passGradeTag(c) == Tag)
            return c;
    return nullptr;
}

TcxSpinEdit *TEGEPassEditForm::SpinOfTag(int Tag, const QString &Part) const
{
    // The tag alone would match two spin boxes, so the object name must also contain Part.
    for (TcxSpinEdit *s : tsPage2->findChildren<TcxSpinEdit *>())
        if (passGradeTag(s) == Tag && s->objectName().contains(Part))
            return s;
    return nullptr;
}

// Puts each stored row into the controls with its code. A row with taghs 12, disc_type 7 and
// limits 30 and 50 sets the second practical discipline: spin boxes to 30 and 50, cxCheckBox6
// checked, course 7 selected.
void TEGEPassEditForm::LoadComplexTask()
{
    const auto q = dataModule().CreateDataSetFromSQL(QStringLiteral("SELECT * FROM receive_pass_grade_hs WHERE planid = ")
                                                     + QString::number(ID.toLongLong()));
    for (; !q->Eof(); q->Next()) {
        const int tag = q->FieldByName(u"taghs")->AsInteger();
        const int lo = q->FieldByName(u"val_min")->AsInteger();
        const int hi = q->FieldByName(u"val_max")->AsInteger();
        const bool discipline = (tag >= 1 && tag <= 4) || (tag >= 11 && tag <= 14) || tag == 21 || tag == 22;
        // The table also holds rows with other codes, which this form neither shows nor changes.
        if (tag != 0 && tag != 10 && !discipline)
            continue;
        if (TcxSpinEdit *s = SpinOfTag(tag, QStringLiteral("Min")))
            s->setValue(lo);
        if (TcxSpinEdit *s = SpinOfTag(tag, QStringLiteral("Max")))
            s->setValue(hi);
        // The totals rows 0 and 10 carry only limits; they have no course to select.
        if (!discipline)
            continue;
        // The row's existence is what records the check mark. Checking the box emits toggled,
        // which enables the row's combo and spin boxes. For 21 and 22 there is no box, and only
        // the combo is set.
        if (TcxCheckBox *c = CheckOfTag(tag))
            c->setChecked(true);
        if (TcxComboBox *c = ComboOfTag(tag))
            SelectComboByKey(c, q->FieldByName(u"disc_type")->AsLargeInt());
    }
}

// Replaces the plan's complex-task rows as a whole: the codes of this form are deleted, then
// inserted again from the controls, so no row has to be compared or updated.
void TEGEPassEditForm::SaveComplexTask()
{
    const qint64 key = ID.toLongLong();
    auto spinValue = [this](int tag, const QString &part) {
        TcxSpinEdit *s = SpinOfTag(tag, part);
        // Codes 21 and 22 have no spin boxes, so both of their limits are written as 0.
        return s ? s->value() : 0;
    };
    QStringList tuples;
    // Values follow the INSERT's column order: planid, taghs, disc_type, val_min, val_max. For
    // plan 15 with totals of 60 to 100 this gives (15, 0, 0, 60, 100). The two totals are always
    // written, so the VALUES list is never empty.
    tuples << xp::format(QStringLiteral("(%0:d, 0, 0, %1:d, %2:d)"),
                         {key, edtHSTotalTeor1Min->value(), edtHSTotalTeor1Max->value()});
    tuples << xp::format(QStringLiteral("(%0:d, 10, 0, %1:d, %2:d)"),
                         {key, edtHSTotalPract1Min->value(), edtHSTotalPract1Max->value()});
    QList<int> tags(std::begin(PassGradeDisciplineTags), std::end(PassGradeDisciplineTags));
    // Each code inserted here must also stand in the DELETE list below, or every save would add
    // another row for it.
    tags << 21 << 22;
    for (int tag : tags) {
        TcxCheckBox *box = CheckOfTag(tag);
        // A discipline left unchecked gets no row, so the delete removes what it had before. Codes
        // 21 and 22 pass this test and are written even with no course chosen.
        if (tag < 21 && !(box && box->isChecked()))
            continue;
        TcxComboBox *combo = ComboOfTag(tag);
        tuples << xp::format(QStringLiteral("(%0:d, %1:d, %2:d, %3:d, %4:d)"),
                             {key, tag, combo ? GetSelectedKey(combo, 0) : 0, spinValue(tag, QStringLiteral("Min")),
                              spinValue(tag, QStringLiteral("Max"))});
    }
    // The rows of the entrance-discipline blocks (other codes) stay; the
    // delete and the insert stand or fall together.
    TxpTransaction::RunBatch(
        dataModule(),
        {xp::format(QStringLiteral("DELETE FROM receive_pass_grade_hs WHERE planid = %d AND taghs IN "
                                   "(0,1,2,3,4,10,11,12,13,14,21,22)"),
                    {key}),
         QStringLiteral(" INSERT INTO receive_pass_grade_hs(planid, taghs, disc_type, val_min, val_max) VALUES ")
             + tuples.join(QStringLiteral(", "))});
}

// Each value that differs from the one shown fires valueChanged and rebuilds the profile list, so
// the list matches the loaded grades at the end.
void TEGEPassEditForm::LoadPassFields()
{
    const QList<TcxSpinEdit *> edits = SubjectEdits();
    for (int i = 0; i < 10; ++i)
        edits[i]->setValue(Table->FieldByName(QString::fromLatin1(PassGradeSubjects[i].Field))->AsInteger());
    for (int i = 0; i < 4; ++i)
        cxDBSpinEdit[size_t(i)]->setValue(Table->FieldByName(QStringLiteral("pass%1").arg(i + 1))->AsInteger());
}

void TEGEPassEditForm::StorePassFields()
{
    // Fields accept values only while the record is being edited or inserted. A record in either
    // state is left so, which keeps a new one in insert mode.
    if (Table->State() != dsEdit && Table->State() != dsInsert)
        Table->Edit();
    const QList<TcxSpinEdit *> edits = SubjectEdits();
    for (int i = 0; i < 10; ++i)
        Table->FieldByName(QString::fromLatin1(PassGradeSubjects[i].Field))->SetAsInteger(edits[i]->value());
    // The column number is one above the index: pass1 to pass4 belong to cxDBSpinEdit[0] to [3],
    // as in LoadPassFields.
    for (int i = 0; i < 4; ++i)
        Table->FieldByName(QStringLiteral("pass%1").arg(i + 1))->SetAsInteger(cxDBSpinEdit[size_t(i)]->value());
}
