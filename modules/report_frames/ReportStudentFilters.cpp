#include "ReportStudentFilters.h"

#include "Exception.h"
#include "Field.h"
#include "ModuleSql.h"
#include "cxTreeList.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace {

struct TColumnDef
{
    const char *Name, *Caption;
    bool Visible;
};

const TColumnDef StudentColumns[] = {
    {"colStudentId", "", false},           {"colStudentFIO", "Фамилия Имя Отчество", true},
    {"colStudentGroup", "Группа", true},   {"colStudentCourse", "Курс", true},
    {"colStudentFaculty", "Факультет", true}, {"colStudentPulpit", "Кафедра", true},
    {"colStudentOrder", "Приказ", false},
};

// The latest group transfer of a learner, and the type of its status.
const char *const LatestTransferSql =
    "(SELECT t.xp_status, t.xp_date FROM groupuser_transfer t WHERE t.mid = p.mid AND t.cid = -1 "
    "ORDER BY t.xp_date DESC, t.xp_key DESC LIMIT 1)";

// Names without a digit as second character go after the numbered groups.
QString groupSortText(const QString &Expression)
{
    return QStringLiteral("CASE WHEN substring(%1 from 2 for 1) ~ '[0-9]' THEN '' ELSE ' ' END || %1").arg(Expression);
}

} // namespace

TReportStudentFiltersFrame::TReportStudentFiltersFrame(QWidget *Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("ReportStudentFiltersFrame"));
    auto *root = new QHBoxLayout(this);
    Filters = new QGroupBox(QStringLiteral("Фильтры"), this);
    Filters->setObjectName(QStringLiteral("Filters"));
    Filters->setMinimumWidth(300);
    root->addWidget(Filters);
    auto *right = new QVBoxLayout;
    root->addLayout(right, 1);

    auto *top = new QHBoxLayout;
    edtStatus = new QComboBox(this);
    edtStatus->setObjectName(QStringLiteral("edtStatus"));
    edtStatus->addItem(QStringLiteral("Текущие"), 0);
    edtStatus->addItem(QStringLiteral("Отчислены"), 1);
    edtStatus->addItem(QStringLiteral("Выпускники"), 2);
    btnUpdate = new QPushButton(QStringLiteral("Обновить"), this);
    btnUpdate->setObjectName(QStringLiteral("btnUpdate"));
    btnUpdate->setAutoDefault(false);
    top->addWidget(edtStatus);
    top->addWidget(btnUpdate);
    top->addStretch(1);
    right->addLayout(top);

    // The school year stands at the top of the panel, over the other lists
    // it replaces.
    pAddedFilters = new QWidget(this);
    pAddedFilters->setObjectName(QStringLiteral("pAddedFilters"));
    auto *grid = new QGridLayout(pAddedFilters);
    grid->setContentsMargins(0, 0, 0, 0);
    const auto filter = [this, grid](int Row, int Column, const char *LabelName, const char *Caption, QLabel *&Label,
                                     const char *Name, QComboBox *&Combo) {
        Label = new QLabel(QString::fromUtf8(Caption), pAddedFilters);
        Label->setObjectName(QString::fromLatin1(LabelName));
        Combo = new QComboBox(pAddedFilters);
        Combo->setObjectName(QString::fromLatin1(Name));
        Combo->setMinimumWidth(180);
        Label->setBuddy(Combo);
        grid->addWidget(Label, Row, Column * 2);
        grid->addWidget(Combo, Row, Column * 2 + 1);
    };
    filter(0, 0, "lblStudyYear", "Учебный год", lblStudyYear, "edtStudyYear", edtStudyYear);
    filter(1, 0, "lblFacults", "Факультет", lblFacults, "edtFacults", edtFacults);
    filter(1, 1, "lblPulpit", "Кафедра", lblPulpit, "edtPulpit", edtPulpit);
    filter(2, 0, "lblCourse", "Курс", lblCourse, "edtCourse", edtCourse);
    filter(2, 1, "lblGroup", "Группа", lblGroup, "edtGroup", edtGroup);
    pAddedFilters->setMinimumHeight(96);
    lblStudyYear->setVisible(false);
    edtStudyYear->setVisible(false);
    right->addWidget(pAddedFilters);

    Grid = new TcxTreeList(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    TcxTreeListBand *band = Grid->Bands().Add();
    for (const TColumnDef &d : StudentColumns) {
        TcxTreeListColumn *c = Grid->CreateColumn(band);
        c->setName(QString::fromLatin1(d.Name));
        c->Caption()->setText(QString::fromUtf8(d.Caption));
        c->DataBinding()->setValueType(QStringLiteral("String"));
        c->setVisible(d.Visible);
    }
    Grid->setOptionsSelection(TcxTreeSelectionOptions());
    Grid->setOptionsData(TcxTreeDataOptions());
    Grid->setOnLoaded([this](QObject *) { GridLoaded(); });
    Grid->loaded();
    right->addWidget(Grid, 1);

    connect(edtStatus, &QComboBox::currentIndexChanged, this, [this] { edtStatusChange(); });
    connect(btnUpdate, &QPushButton::clicked, this, [this] { btnUpdateClick(); });
    connect(edtFacults, &QComboBox::activated, this, [this] { edtFacultsClick(); });
    connect(edtPulpit, &QComboBox::activated, this, [this] { edtPulpitClick(); });
    connect(edtCourse, &QComboBox::activated, this, [this] { edtCourseClick(); });

    fillFilter(edtFacults, QStringLiteral("SELECT idfaculty, faculty FROM faculty WHERE state = 'Действующий' ORDER BY faculty;"));
    fillFilter(edtPulpit,
               QStringLiteral("SELECT idcathedra, cathedra FROM cathedras WHERE state = 'Действующая' ORDER BY cathedra;"));
    fillCourses();
    fillGroups();
    fillFilter(edtStudyYear, QStringLiteral("select xp_key, Name from school_year order by begdate;"));
}

TReportStudentFiltersFrame::~TReportStudentFiltersFrame() = default;

qint64 TReportStudentFiltersFrame::FilterKey(const QComboBox *Filter)
{
    if (!Filter || Filter->currentIndex() <= 0)
        return 0;
    return Filter->itemData(Filter->currentIndex()).toLongLong();
}

void TReportStudentFiltersFrame::fillFilter(QComboBox *Filter, const QString &SQL)
{
    dataModule().FillComboFromSQL(Filter, SQL, true, false);
    Filter->setCurrentIndex(0);
}

QString TReportStudentFiltersFrame::divisionCondition(const QString &FacultyField) const
{
    if (const qint64 cathedra = FilterKey(edtPulpit))
        return QStringLiteral("  AND c.idcathedra = ") + QString::number(cathedra) + QStringLiteral("\r\n");
    if (const qint64 faculty = FilterKey(edtFacults))
        return QStringLiteral(" AND ") + FacultyField + QStringLiteral(" = ") + QString::number(faculty)
               + QStringLiteral("\r\n");
    return QString();
}

void TReportStudentFiltersFrame::fillCourses()
{
    fillFilter(edtCourse,
               QStringLiteral(" SELECT g.year, edy.name FROM groupname g  LEFT JOIN cathedras c ON c.idcathedra=g.idcathedra  "
                              "JOIN educationyears edy ON edy.\"number\" = g.year  WHERE cid = -1 AND YearGraduation <= 0 ")
                   + divisionCondition(QStringLiteral("COALESCE(g.idfaculty, c.faculty)"))
                   + QStringLiteral("GROUP BY g.year, edy.name ") + QStringLiteral("ORDER BY year;"));
}

void TReportStudentFiltersFrame::fillGroups()
{
    QString course;
    if (const qint64 key = FilterKey(edtCourse))
        course = QStringLiteral(" AND g.year = ") + QString::number(key) + QStringLiteral("\r\n");
    fillFilter(edtGroup,
               QStringLiteral(" SELECT g.gid, g.name FROM groupname g  LEFT JOIN cathedras c ON c.idcathedra=g.idcathedra  "
                              "WHERE cid = -1 AND YearGraduation <= 0 ")
                   + divisionCondition(QStringLiteral("COALESCE(g.idfaculty, c.faculty)")) + course
                   + QStringLiteral("ORDER BY year, liter, name;"));
}

void TReportStudentFiltersFrame::edtFacultsClick()
{
    fillCourses();
    fillGroups();
}

void TReportStudentFiltersFrame::edtPulpitClick()
{
    fillCourses();
    fillGroups();
}

void TReportStudentFiltersFrame::edtCourseClick()
{
    fillGroups();
}

void TReportStudentFiltersFrame::edtStatusChange()
{
    Grid->Clear();
    const bool current = edtStatus->currentIndex() <= 0;
    for (QWidget *w : std::initializer_list<QWidget *>{lblFacults, edtFacults, lblPulpit, edtPulpit, lblCourse, edtCourse,
                                                       lblGroup, edtGroup})
        w->setVisible(current);
    lblStudyYear->setVisible(!current);
    edtStudyYear->setVisible(!current);
    for (TcxTreeListColumn *c : {colStudentCourse, colStudentFaculty, colStudentPulpit})
        c->setVisible(current);
    colStudentOrder->setVisible(!current);
}

void TReportStudentFiltersFrame::btnUpdateClick()
{
    LoadStudents();
}

void TReportStudentFiltersFrame::GridLoaded()
{
    const auto find = [this](const char *Name) { return Grid->ColumnByName(QString::fromLatin1(Name)); };
    colStudentId = find("colStudentId");
    colStudentFIO = find("colStudentFIO");
    colStudentGroup = find("colStudentGroup");
    colStudentCourse = find("colStudentCourse");
    colStudentFaculty = find("colStudentFaculty");
    colStudentPulpit = find("colStudentPulpit");
    colStudentOrder = find("colStudentOrder");
}

void TReportStudentFiltersFrame::BuildStudentSQL(QString &SQL, int Status)
{
    QString period, period2;
    if (const qint64 year = FilterKey(edtStudyYear)) {
        const QString key = QString::number(year);
        const QDate begin = xp::sqlValue(QStringLiteral("select BegDate from school_year where xp_key = ") + key).toDate();
        const QDate end = xp::sqlValue(QStringLiteral("select EndDate from school_year where xp_key = ") + key).toDate();
        const QString between = SqlDateLiteral(begin) + QStringLiteral(" and ") + SqlDateLiteral(end);
        period = QStringLiteral("AND gut.xp_date between ") + between;
        period2 = QStringLiteral("AND gut2.xp_date between ") + between;
    }
    const QString learner = QStringLiteral("COALESCE(p.lastname, '') <> '' AND EXISTS (SELECT 1 FROM students st WHERE st.mid = p.mid)");
    const QString fio = QStringLiteral("xp_format_fio(p.lastname, p.firstname, p.patronymic, 0)");
    if (Status == 1) {
        // Expelled now (the latest transfer), with the latest expulsion's
        // order and group; the school year limits both.
        SQL = QStringLiteral("SELECT p.mid, gut2.prikaz, ") + fio + QStringLiteral(" AS FIO, ")
              + groupSortText(QStringLiteral("COALESCE(gf.name, gut2.group_from_text, '')"))
              + QStringLiteral(" AS GroupName FROM people p JOIN LATERAL ")
              + QString::fromUtf8(LatestTransferSql)
              + QStringLiteral(" gut ON true JOIN xp_status ls ON ls.xp_key = gut.xp_status AND ls.\"Type\" = "
                               "'Отчисление' JOIN LATERAL (SELECT t2.* FROM groupuser_transfer t2 JOIN xp_status s2 ON "
                               "s2.xp_key = t2.xp_status WHERE t2.mid = p.mid AND s2.\"Type\" = 'Отчисление' ORDER BY "
                               "t2.xp_date DESC, t2.xp_key DESC LIMIT 1) gut2 ON true LEFT JOIN groupname gf ON gf.gid = "
                               "gut2.group_from WHERE ")
              + learner + QStringLiteral(" ") + period + QStringLiteral(" ") + period2
              + QStringLiteral(" ORDER BY GroupName, FIO ");
        return;
    }
    if (Status == 2) {
        const QString recorded = QStringLiteral(
            "COALESCE(NULLIF(gut.group_from_text, ''), g.name, '') || CASE WHEN g.name IS NOT NULL AND "
            "COALESCE(gut.group_from_text, '') <> '' AND gut.group_from_text <> g.name THEN ' (' || g.name || ')' ELSE '' END");
        SQL = QStringLiteral("SELECT p.mid, ") + fio
              + QStringLiteral(" AS FIO, p.lastname, p.firstname, p.patronymic, xp_f_get_mid_fio(g.class_teacher, 0) AS "
                               "curator, xp_f_get_mid_fio(g.class_teacher2, 0) AS mentor, ")
              + groupSortText(QStringLiteral("(") + recorded + QStringLiteral(")"))
              + QStringLiteral(" AS GroupName, pf.birthday, pf.sex, pf.residingsubject, pf.dist_militaryregion, "
                               "pf.dist_militarybranch, pf.residingcountry, (SELECT fm.militarybranch FROM "
                               "xp_personal_file_family fm WHERE fm.mid = p.mid AND upper(fm.relationship) = 'ОТЕЦ' LIMIT 1) "
                               "AS father_militarybranch, (SELECT fm.militarybranch FROM xp_personal_file_family fm WHERE "
                               "fm.mid = p.mid AND upper(fm.relationship) = 'МАТЬ' LIMIT 1) AS mother_militarybranch, "
                               "octet_length(pf.photo) AS photo_length, gut.prikaz FROM people p JOIN groupuser_transfer gut "
                               "ON gut.mid = p.mid JOIN xp_status s ON s.xp_key = gut.xp_status AND s.\"Type\" = 'Выпуск' ")
              + period
              + QStringLiteral(" LEFT JOIN groupname g ON g.gid = gut.group_from LEFT JOIN xp_personal_file pf ON pf.mid = "
                               "p.mid WHERE EXISTS (SELECT 1 FROM students st WHERE st.mid = p.mid) ORDER BY g.year, "
                               "g.liter, g.name, upper(p.lastname), upper(p.firstname), upper(p.patronymic)");
        return;
    }
    QString conditions;
    if (const qint64 key = FilterKey(edtFacults))
        conditions += QStringLiteral(" AND f.idfaculty =  ") + QString::number(key);
    if (const qint64 key = FilterKey(edtPulpit))
        conditions += QStringLiteral(" AND c.idcathedra = ") + QString::number(key);
    if (const qint64 key = FilterKey(edtCourse))
        conditions += QStringLiteral(" AND g.year =       ") + QString::number(key);
    if (const qint64 key = FilterKey(edtGroup))
        conditions += QStringLiteral(" AND g.gid =        ") + QString::number(key);
    SQL = QStringLiteral("SELECT ") + fio
          + QStringLiteral(" AS FIO, p.mid, g.name AS GroupName, e.name AS Course, f.faculty, c.cathedra FROM people p "
                           "LEFT JOIN groupuser gu ON gu.mid = p.mid AND gu.cid = -1 LEFT JOIN groupname g ON g.gid = "
                           "gu.gid AND g.cid = -1 LEFT JOIN educationyears e ON e.\"number\" = g.year LEFT JOIN cathedras c "
                           "ON c.idcathedra = g.idcathedra LEFT JOIN faculty f ON f.idfaculty = COALESCE(g.idfaculty, "
                           "c.faculty) LEFT JOIN LATERAL ")
          + QString::fromUtf8(LatestTransferSql)
          + QStringLiteral(" last ON true LEFT JOIN xp_status ls ON ls.xp_key = last.xp_status WHERE ") + learner
          + QStringLiteral(" AND COALESCE(ls.\"Type\", '') NOT IN ('Отчисление', 'Выпуск', 'Архивная запись')") + conditions
          + QStringLiteral(" ORDER BY FIO ");
}

void TReportStudentFiltersFrame::LoadStudents()
{
    Grid->Clear();
    QString sql;
    BuildStudentSQL(sql, edtStatus->currentIndex());
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(sql);
    const auto text = [&q](const char *Name) {
        const TField *f = q->FindField(QString::fromLatin1(Name));
        return f && !f->IsNull() ? f->AsString() : QString();
    };
    Grid->BeginUpdate();
    for (q->First(); !q->Eof(); q->Next()) {
        TcxTreeListNode *n = Grid->Add();
        n->setValue(colStudentId->ItemIndex(), text("mid"));
        n->setValue(colStudentFIO->ItemIndex(), text("FIO"));
        const struct
        {
            TcxTreeListColumn *Column;
            const char *Field;
        } shown[] = {{colStudentGroup, "GroupName"}, {colStudentCourse, "Course"}, {colStudentFaculty, "faculty"},
                     {colStudentPulpit, "cathedra"}, {colStudentOrder, "prikaz"}};
        for (const auto &s : shown)
            if (s.Column->IsVisible())
                n->setValue(s.Column->ItemIndex(), text(s.Field));
    }
    Grid->EndUpdate();
    Grid->ApplyBestFit();
}

void TReportStudentFiltersFrame::GetStudentIDs(QString &IDs, bool OnlySelected)
{
    IDs.clear();
    try {
        if (OnlySelected) {
            const TcxTreeListNode *focused = Grid->GetFocusedNode();
            if (!focused)
                throw Exception(QStringLiteral("no focused learner"));
            IDs = focused->getValue(colStudentId->ItemIndex()).toString() + u',';
        } else {
            for (int i = 0; i < Grid->GetRowsCount(); ++i)
                IDs += Grid->getItem(i)->getValue(colStudentId->ItemIndex()).toString() + u',';
        }
        IDs.chop(IDs.endsWith(u',') ? 1 : 0);
    } catch (const std::exception &) {
        ShowInformation(QStringLiteral("Не выбраны параметры!"));
        throw EAbort(QString());
    }
}

bool TReportStudentFiltersFrame::HasSelection() const
{
    return Grid->GetFocusedNode() != nullptr;
}

bool TReportStudentFiltersFrame::HasRows() const
{
    return Grid->GetRowsCount() > 0;
}
