/*
 * Builds a tabbed editor for one row of competence_indicators and keeps the row's links to
 * disciplines and courses in two link tables. The constructor lays out the pages and binds the
 * editors to the table's fields; FormShow then loads the tree through FillCourses. Ticks live in
 * the tree nodes alone while the form is open: CoursesGridClick changes them and SaveData turns
 * them into link rows. Top-level nodes are disciplines (meta_course), their children are courses,
 * and both kinds use the same five columns.
 */
#include "xpCompIndicatorFormUnit.h"
#include "RecordSaveRollback.h"

#include "Field.h"
#include "Format.h"
#include "TableEventsCatalogue.h"
#include "VarUtils.h"
#include "Variants.h"
#include "cxDBControls.h"
#include "cxStyle.h"
#include "cxTreeList.h"
#include "cxTreeListColumns.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"
#include "xpRecordFormControls.h"
#include "xpWaitCursor.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QScopeGuard>
#include <QTabWidget>
#include <QVBoxLayout>

TxpCompIndicatorForm::TxpCompIndicatorForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    setObjectName(QStringLiteral("xpCompIndicatorForm"));
    setWindowTitle(QStringLiteral("Индикатор достижения"));
    Table->SetTableName(QStringLiteral("competence_indicators"));
    Table->KeyField = QStringLiteral("id");

    auto *root = new QVBoxLayout(ClientPanel);
    root->setContentsMargins(0, 0, 0, 0);
    PageControl = new QTabWidget(ClientPanel);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    root->addWidget(PageControl);
    using namespace xp::record_form;
    // Takes the page pointer by reference, so the member itself is set. The pages must exist
    // before the layouts and editors below are parented to them.
    auto page = [this](QWidget *&Page, const char *Name, const QString &Caption) { Page = AddPage(PageControl, Name, Caption); };
    page(tsMain, "tsMain", QStringLiteral("Главная"));
    page(tsCourses, "tsCourses", QStringLiteral("Дисциплины"));
    page(tsKnow, "tsKnow", QStringLiteral("Знать"));
    page(tsBeAble, "tsBeAble", QStringLiteral("Уметь"));
    page(tsHave, "tsHave", QStringLiteral("Владеть"));
    page(tsExperience, "tsExperience", QStringLiteral("Иметь практический опыт"));

    auto *main = new QFormLayout(tsMain);
    cxDBEdtCompetCode = DBText(tsMain, DataSource, "cxDBEdtCompetCode", "code", 25);
    main->addRow(QStringLiteral("Код индикатора"), cxDBEdtCompetCode);
    cxDBStudyResMemo = DBMemo(tsMain, DataSource, "cxDBStudyResMemo", "name");
    main->addRow(QStringLiteral("Наименование индикатора"), cxDBStudyResMemo);
    // Bound to compet_code_id but hidden: the user doesn't choose the competence here, SaveData
    // fills it in from what the opener handed over.
    cxDBEdtCompetID = DBText(tsMain, DataSource, "cxDBEdtCompetID", "compet_code_id", 30);
    cxDBEdtCompetID->setVisible(false);

    cxGrayHeaderStyleRep = new TcxStyleRepository(this);
    cxGrayHeaderStyleRep->setObjectName(QStringLiteral("cxGrayHeaderStyleRep"));
    {
        TcxStyle *s = cxGrayHeaderStyleRep->Styles().Add();
        s->setName(QStringLiteral("GrayHeader"));
        s->setColor(0xF0F0F0);
        s->setTextColor(0x000000);
        s->setAssignedValues({TcxStyleValue::svColor, TcxStyleValue::svTextColor});
    }
    // The handler is set before loaded() is called, and the style is added before both, because
    // the handler looks the style up by name and stores it in GrayHeader.
    cxGrayHeaderStyleRep->setOnLoaded([this](QObject *) { cxGrayHeaderStyleRepLoaded(); });
    cxGrayHeaderStyleRep->loaded();

    auto *courses = new QVBoxLayout(tsCourses);
    CoursesGrid = new TcxTreeList(tsCourses);
    CoursesGrid->setObjectName(QStringLiteral("CoursesGrid"));
    CoursesGrid->setStyleRepository(cxGrayHeaderStyleRep);
    xp::addTreeListColumn(CoursesGrid, "CoursesColumn", QStringLiteral("Дисциплина"), "String", 300);
    xp::addTreeListColumn(CoursesGrid, "shortNameColumn", QStringLiteral("Короткое название"), "String", 120);
    xp::addTreeListColumn(CoursesGrid, "OkColumn", QStringLiteral("Выбрать"), "Boolean", 60);
    // The hidden column holds meta_course.id on a top-level node and courses.cid on a child.
    // FillCourses compares it to group rows and SaveData writes it into the link tables, so its
    // meaning depends on the node's level.
    xp::addTreeListColumn(CoursesGrid, "CoursesIDColumn", QStringLiteral("CoursesIDColumn"), "Integer", 40, false);
    xp::addTreeListColumn(CoursesGrid, "statusColumn", QStringLiteral("Статус"), "String", 80);
    // No data options are turned on; the tick is flipped by CoursesGridClick, which sets the
    // node's value itself.
    CoursesGrid->setOptionsData({});
    CoursesGrid->setOnLoaded([this](QObject *) { CoursesGridLoaded(); });
    CoursesGrid->loaded();
    CoursesGrid->Styles()->setOnGetContentStyle(
        [this](TcxCustomTreeList *, TcxTreeListColumn *Column, TcxTreeListNode *Node, TcxStyle *&Style) {
            CoursesGridcxTreeListStylesGetContentStyle(Column, Node, Style);
        });
    CoursesGrid->setOnClick([this](QObject *) { Guard(QStringLiteral("CoursesGridClick"), [this] { CoursesGridClick(); }); });
    courses->addWidget(CoursesGrid, 1);
    cbFilterCourses = new QCheckBox(QStringLiteral("Выборка"), tsCourses);
    cbFilterCourses->setObjectName(QStringLiteral("cbFilterCourses"));
    courses->addWidget(cbFilterCourses);

    // Memo is a reference to the member pointer, so each call both fills a page and sets the field
    // that the rest of the class can use.
    auto memoPage = [this](QWidget *Page, TcxDBMemo *&Memo, const char *Name, const QString &Header, const char *Field) {
        auto *v = new QVBoxLayout(Page);
        v->addWidget(new QLabel(Header, Page));
        Memo = DBMemo(Page, DataSource, Name, Field);
        v->addWidget(Memo, 1);
    };
    memoPage(tsKnow, cxDBKnowMemo, "cxDBKnowMemo", QStringLiteral("Обучающийся должен знать"), "know");
    memoPage(tsBeAble, cxDBBeAbleMemo, "cxDBBeAbleMemo", QStringLiteral("Обучающийся должен уметь"), "be_able");
    memoPage(tsHave, cxDBHaveMemo, "cxDBHaveMemo", QStringLiteral("Обучающийся должен владеть"), "have");
    memoPage(tsExperience, cxDBExpMemo, "cxDBExpMemo", QStringLiteral("Обучающийся должен иметь практический опыт"), "experience");
    resize(640, 480);
    // The base was constructed with TDeferredCreate, so the finishing step comes last, once the
    // table name, the editors and the column pointers are in place.
    FinishCreate();
}

// Resolves the column pointers by the names given in the constructor. A name changed in one place
// and not in the other would break the ItemIndex() calls that the fill, click and save code make
// through these pointers.
void TxpCompIndicatorForm::CoursesGridLoaded()
{
    auto col = [this](const char *Name) { return CoursesGrid->ColumnByName(QString::fromLatin1(Name)); };
    CoursesColumn = col("CoursesColumn");
    shortNameColumn = col("shortNameColumn");
    OkColumn = col("OkColumn");
    CoursesIDColumn = col("CoursesIDColumn");
    statusColumn = col("statusColumn");
}

void TxpCompIndicatorForm::cxGrayHeaderStyleRepLoaded()
{
    GrayHeader = cxGrayHeaderStyleRep->Styles().FindByName(QStringLiteral("GrayHeader"));
}

// Greys the discipline rows to set them apart from their courses, except in the tick column. For
// course rows and for a missing node Style is left as it came in.
void TxpCompIndicatorForm::CoursesGridcxTreeListStylesGetContentStyle(TcxTreeListColumn *Column, TcxTreeListNode *Node, TcxStyle *&Style)
{
    if (Node && Node->Level() == 0 && Column != OkColumn)
        Style = GrayHeader;
}

// Zero in CompetCodeId means the opener didn't set it, and then the Qt property is tried. With
// CompetCodeId 0 and the property set to 17 the result is 17; with neither set it is 0.
qint32 TxpCompIndicatorForm::CompetenceKey() const
{
    if (CompetCodeId != 0)
        return CompetCodeId;
    const QVariant handed = property("compet_code_id");
    return handed.isValid() ? qint32(handed.toLongLong()) : 0;
}

// The base runs first, since the code below relies on the table's state and on whether the record
// is new. The proposed code goes into new records only, so an existing indicator keeps its own.
void TxpCompIndicatorForm::FormShow()
{
    TxpEditForm::FormShow();
    PageControl->setCurrentWidget(tsMain);
    if (IsNewRecord() && Table->Active() && !Table->ReadOnly) {
        // A field can be assigned only while the dataset is in an edit or insert state, so a
        // browsing table is switched over first. A table already inserting is left alone.
        if (Table->State() == dsBrowse)
            Table->Edit();
        Table->FieldByName(QStringLiteral("code"))->SetAsVariant(ProposedCode);
    }
    FillCourses();
}

// Rebuilds the tree from the database, dropping ticks not yet saved. Needs the column pointers
// from CoursesGridLoaded.
void TxpCompIndicatorForm::FillCourses()
{
    const xp::TWaitCursor waitCursor;
    CoursesGrid->BeginUpdate();
    // The guard ends the update on every way out, including an exception from the query, so the
    // tree isn't left frozen.
    auto end = qScopeGuard([this] { CoursesGrid->EndUpdate(); });
    CoursesGrid->Clear();
    // A new record has no key yet; 0 stands in for it, so the link joins don't pick up another
    // indicator's rows.
    const qint32 key = IsNewRecord() ? 0 : qint32(xp::varToInt64(ID));
    const QString disciplines = xp::SafeKeyList(DisciplineList);
    const QString courses = xp::SafeKeyList(CourseList);
    // A discipline shows just its handed courses, or all of them if none was handed. Say
    // discipline 5 has courses 51, 52 and 53: with the list "0,52" only 52 appears, with "0" all
    // three do. The left joins keep a discipline without courses as one row with cid 0. Linked
    // disciplines sort first, as false comes before true, and m.id in the order keeps the rows of
    // same-named disciplines apart, which the loop below depends on.
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral(
            "select m.id, m.name, m.shortname, coalesce(l.meta_course_id, 0) as link, \r\n"
            "  case when coalesce(m.status, 0) = 0 then 'идет' else 'закрыт' end as status, \r\n"
            "  coalesce(c.cid, 0) as cid, c.title, c.course_index, (lc.cid is not null) as crs_linked, \r\n"
            "  case when coalesce(c.status, 0) = 0 then 'идет' else 'закрыт' end as crs_status \r\n"
            "from meta_course m \r\n"
            "  left join competence_indicator_meta_courses l on l.meta_course_id = m.id and l.competence_indicator_id = %0:d \r\n"
            "  left join courses c on c.meta_course = m.id \r\n"
            "    and (c.cid in (%2:s) or not exists (select 1 from courses x where x.meta_course = m.id and x.cid in (%2:s))) \r\n"
            "  left join competence_indicator_courses lc on lc.cid = c.cid and lc.competence_indicator_id = %0:d \r\n"
            "where m.id in (%1:s) \r\n"
            "order by (l.meta_course_id is null), m.name, m.id, (lc.cid is null), c.title, c.course_index"),
        {key, disciplines, courses}));
    TcxTreeListNode *top = nullptr;
    for (; !q->Eof(); q->Next()) {
        auto F = [&q](const char *Name) { return q->FieldByName(QString::fromLatin1(Name)); };
        const qint32 id = F("id")->AsInteger();
        // The query returns one row per course, so a new top node starts when the discipline id
        // changes. Rows (5,51), (5,52), (7,0) give node 5 with two children and node 7 with none.
        if (!top || top->getValue(CoursesIDColumn->ItemIndex()).toInt() != id) {
            top = CoursesGrid->Add();
            top->setValue(CoursesColumn->ItemIndex(), F("name")->AsString());
            top->setValue(shortNameColumn->ItemIndex(), F("shortname")->AsString());
            top->setValue(CoursesIDColumn->ItemIndex(), id);
            // link is the joined key or 0 when the join found nothing, so any positive value means
            // the discipline is already linked.
            top->setValue(OkColumn->ItemIndex(), F("link")->AsInteger() > 0);
            top->setValue(statusColumn->ItemIndex(), F("status")->AsString());
        }
        // cid 0 marks the row of a discipline for which no course was joined; it gets no child.
        if (F("cid")->AsInteger() > 0) {
            TcxTreeListNode *c = top->AddChild();
            c->setValue(CoursesColumn->ItemIndex(), F("title")->AsString());
            c->setValue(shortNameColumn->ItemIndex(), F("course_index")->AsString());
            c->setValue(CoursesIDColumn->ItemIndex(), F("cid")->AsInteger());
            c->setValue(OkColumn->ItemIndex(), F("crs_linked")->AsBoolean());
            c->setValue(statusColumn->ItemIndex(), F("crs_status")->AsString());
        }
    }
    CoursesGrid->FullExpand();
    CoursesGrid->ApplyBestFit();
}

// Reacts only to the tick column of the focused node, and keeps the two levels consistent: a
// ticked course implies a ticked discipline, and an unticked discipline has no ticked courses.
void TxpCompIndicatorForm::CoursesGridClick()
{
    TcxTreeListNode *n = CoursesGrid->GetFocusedNode();
    if (!n || CoursesGrid->GetFocusedColumn() != OkColumn)
        return;
    // This is the new state, the opposite of what the node holds; the branches below act on it.
    const bool checked = !n->getValue(OkColumn->ItemIndex()).toBool();
    n->setValue(OkColumn->ItemIndex(), checked);
    if (n->Level() == 0) {
        // The test for zero children keeps a repeated tick from adding the same courses twice.
        if (checked && n->GetCount() == 0) {
            // A discipline handed without courses: all of them, unchecked.
            std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
                QStringLiteral("select cid, title, course_index, \r\n"
                               "  case when coalesce(status, 0) = 0 then 'идет' else 'закрыт' end as crs_status \r\n"
                               "from courses where meta_course = %d order by title, course_index"),
                {n->getValue(CoursesIDColumn->ItemIndex()).toInt()}));
            for (; !q->Eof(); q->Next()) {
                TcxTreeListNode *c = n->AddChild();
                c->setValue(CoursesColumn->ItemIndex(), q->FieldByName(QStringLiteral("title"))->AsString());
                c->setValue(shortNameColumn->ItemIndex(), q->FieldByName(QStringLiteral("course_index"))->AsString());
                c->setValue(CoursesIDColumn->ItemIndex(), q->FieldByName(QStringLiteral("cid"))->AsInteger());
                c->setValue(OkColumn->ItemIndex(), false);
                c->setValue(statusColumn->ItemIndex(), q->FieldByName(QStringLiteral("crs_status"))->AsString());
            }
            CoursesGrid->FullExpand();
            CoursesGrid->ApplyBestFit();
        } else if (!checked) {
            // SaveData looks at course ticks without asking about the discipline's, so ticks left
            // here would still be stored as course links.
            for (int i = 0; i < n->GetCount(); ++i)
                n->getItem(i)->setValue(OkColumn->ItemIndex(), false);
        }
    } else if (checked) {
        // Works upwards for ticking only: unticking the last course leaves the discipline ticked,
        // which is a valid link of its own.
        n->Parent()->setValue(OkColumn->ItemIndex(), true);
    }
    CoursesGrid->FullRefresh();
}

// Brings the main page forward before setting the focus, as an editor on a hidden page can't take
// it. Both validated editors are on that page. The result is false in all cases, so a caller can
// return it directly.
bool TxpCompIndicatorForm::refuse(QWidget *Editor, const QString &Message)
{
    PageControl->setCurrentWidget(tsMain);
    Editor->setFocus();
    ShowWarning(Message);
    return false;
}

// Text made up of blanks counts as empty. The first failing editor ends the check, so the user
// sees one message at a time, the code before the wording.
bool TxpCompIndicatorForm::ValidateData()
{
    if (cxDBEdtCompetCode->text().trimmed().isEmpty())
        return refuse(cxDBEdtCompetCode, QStringLiteral("Не заполнен код достижения."));
    if (cxDBStudyResMemo->toPlainText().trimmed().isEmpty())
        return refuse(cxDBStudyResMemo, QStringLiteral("Не заполнен индикатор достижения."));
    return true;
}

// Writes the competence key into the record, then saves the record and replaces its links inside
// one transaction.
void TxpCompIndicatorForm::SaveData()
{
    const qint32 competence = CompetenceKey();
    // The opener's text is preferred; without it the key is written out as a number.
    cxDBEdtCompetID->setText(CompetCodeIdText.isEmpty() ? QString::number(competence) : CompetCodeIdText);
    if (Table->State() == dsBrowse)
        Table->Edit();
    // Sets the field directly as well as through the hidden editor. This needs the edit state
    // ensured just above.
    Table->FieldByName(QStringLiteral("compet_code_id"))->SetAsVariant(competence);
    Accepted = true;
    // The record and what its save writes after it: all or nothing.
    xp::record_form::SaveInOneTransaction(*this, [&] {
        TxpEditForm::SaveData();
        const qint32 key = qint32(xp::varToInt64(ID));
        // Links are replaced as a whole, not compared with the old ones. For key 9 with discipline
        // 5 and its course 52 ticked, the batch is two deletes followed by inserts of (5,9) and
        // (52,9). With nothing ticked only the deletes remain, which clears the links.
        QStringList batch{xp::format(QStringLiteral("DELETE FROM competence_indicator_meta_courses WHERE competence_indicator_id = %d;\r"), {key}),
                          xp::format(QStringLiteral("DELETE FROM competence_indicator_courses WHERE competence_indicator_id = %d;\r"), {key})};
        for (TcxTreeListNode *d = CoursesGrid->GetFirstNode(); d; d = d->GetNextSibling()) {
            if (d->getValue(OkColumn->ItemIndex()).toBool())
                batch << xp::format(QStringLiteral("INSERT INTO competence_indicator_meta_courses (meta_course_id, competence_indicator_id)\r"
                                                   "VALUES(%d,%d);"),
                                    {d->getValue(CoursesIDColumn->ItemIndex()).toInt(), key});
            // Courses are read for unticked disciplines too; it is CoursesGridClick that keeps
            // those free of ticks.
            for (int i = 0; i < d->GetCount(); ++i)
                if (d->getItem(i)->getValue(OkColumn->ItemIndex()).toBool())
                    batch << xp::format(QStringLiteral("INSERT INTO competence_indicator_courses (cid, competence_indicator_id)\r"
                                                       "VALUES(%d,%d);"),
                                        {d->getItem(i)->getValue(CoursesIDColumn->ItemIndex()).toInt(), key});
        }
        // The statements run in the order they were added, so the deletes must stay at the front
        // of the batch.
        dataModule().ExecuteSQL(batch.join(QString()));
    });
}
