/*
 * Edits one entry of the honour board: a row of posts3 with the honoured person, a status and a
 * description, plus three pictures kept as files in the post's folder. For a new entry NewData
 * starts a chain of filters, each handler refilling the next box, that ends in openHeroes, which
 * fills the person list. For a stored entry LoadData shows the saved person with the filters
 * locked, and m_loading together with IsNewRecord keeps the chain from running. Picture bytes wait
 * in m_pictures until SaveData has saved the row, and SavePictures then uploads or removes the
 * files.
 */
#include "HonorEditFormUnit.h"

#include "xpAnnouncementEditFormUnit.h"

#include "Clock.h"
#include "ModuleSql.h"
#include "ProgramMessages.h"
#include "StringList.h"
#include "Streams.h"
#include "Variants.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxImage.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"
#include "xpRecordFormControls.h"
#include "xpUtilUnit.h"

#include <QBuffer>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// The position is shared with m_pictures, indexOfImage and the image array of LoadPictures: 0
// photo, 1 award, 2 background. Reordering one of them alone would swap the files.
const char *const kHonorPictureNames[3] = {"photo.png", "award.png", "background.png"};

// The person box's text: the military rank title and the full name.
const char *const kHonorFio =
    "(concat_ws(' ', mr.title, xp_format_fio(p.lastname, p.firstname, p.patronymic, 0)))::varchar(254) as fio ";
// Both fragments rely on the aliases p for people and mr for military_rank, so a query using them
// must join under these names. PostgreSQL sorts nulls last, which puts people without a rank at
// the end.
const char *const kHonorOrder = "order by mr.title, p.lastname, p.firstname, p.patronymic";

// The current school year's key, for the group names of this year.
QString honorCurrentYearSql()
{
    // Both end dates count as inside the year, and of two overlapping years the one that began
    // later wins. With no year around today the subquery is null, the group_history join finds
    // nothing and the names fall back to groupname.
    return xp::format(QStringLiteral("(select sy.xp_key from school_year sy where %s between sy.begdate and sy.enddate "
                                     "order by sy.begdate desc limit 1)"),
                      {SqlDateLiteral(xp::today())});
}

QImage honorImage(const QByteArray &Bytes)
{
    QBuffer buffer;
    buffer.setData(Bytes);
    buffer.open(QIODevice::ReadOnly);
    // No format is given, so the reader finds it from the content and not from a file name.
    // Unreadable bytes give a null image, which the callers test for.
    QImageReader reader(&buffer);
    return reader.read();
}

void honorSelectFirst(TcxComboBox *Box)
{
    // Signals are held back because the callers decide themselves whether the next handler of the
    // chain runs. An empty box gets index -1.
    const QSignalBlocker quiet(Box);
    Box->setCurrentIndex(Box->count() > 0 ? 0 : -1);
}

// The only item of a stored entry's filter box, selected.
void honorSingleItem(TcxComboBox *Box, const QString &Text, qint64 Key)
{
    const QSignalBlocker quiet(Box);
    Box->clear();
    Box->addItem(Text, QVariant(Key));
    Box->setCurrentIndex(0);
}

TcxImage *honorPicture(QWidget *Parent, const char *Name)
{
    auto *image = new TcxImage(Parent);
    image->setObjectName(QString::fromLatin1(Name));
    image->setStretch(true);
    image->setProportional(true);
    image->setCenter(true);
    return image;
}

} // namespace

THonorEditForm::THonorEditForm(QObject *Owner)
    : TxpEditForm(Owner, TDeferredCreate{}), m_qryHeroes(std::make_unique<TqdmQuery>())
{
    using namespace xp::record_form;
    setObjectName(QStringLiteral("HonorEditForm"));
    UnitName = QStringLiteral("HonorEditFormUnit");
    setWindowTitle(QStringLiteral("Доска почёта"));
    Table->SetTableName(QStringLiteral("posts3"));
    Table->KeyField = QStringLiteral("postid");
    // A plain pointer for the other methods; m_qryHeroes owns the query.
    qryHeroes = m_qryHeroes.get();
    qryHeroes->Name = QStringLiteral("qryHeroes");
    qryHeroes->ReadOnly = true;
    dsHeroes = new TDataSource(this);
    dsHeroes->SetDataSet(qryHeroes);
    resize(900, 640);

    auto *root = new QVBoxLayout(ClientPanel);
    root->setContentsMargins(6, 6, 6, 6);
    cbMode = FixedListCombo(ClientPanel, "cbMode");
    // The order is a rule: isStudentMode() takes index 1 for learners, and LoadData sets the same
    // index from is_student.
    cbMode->addItems({QStringLiteral("Сотрудник"), QStringLiteral("Обучающийся")});
    cbMode->setMinimumWidth(200);
    auto *modeRow = new QHBoxLayout;
    modeRow->addWidget(cbMode);
    modeRow->addStretch(1);
    root->addLayout(modeRow);

    // The filters of the person list, one panel per mode.
    FilterPanel = new QFrame(ClientPanel);
    FilterPanel->setObjectName(QStringLiteral("FilterPanel"));
    auto *filters = new QVBoxLayout(FilterPanel);
    filters->setContentsMargins(0, 0, 0, 0);
    pnlStaff = new QFrame(FilterPanel);
    pnlStaff->setObjectName(QStringLiteral("pnlStaff"));
    auto *staff = new QHBoxLayout(pnlStaff);
    staff->setContentsMargins(0, 0, 0, 0);
    cbDivision = RowCombo(pnlStaff, staff, QStringLiteral("Подразделение"), "cbDivision", 320);
    cbPosition = RowCombo(pnlStaff, staff, QStringLiteral("Должность"), "cbPosition", 280);
    staff->addStretch(1);
    filters->addWidget(pnlStaff);
    pnlStudent = new QFrame(FilterPanel);
    pnlStudent->setObjectName(QStringLiteral("pnlStudent"));
    auto *student = new QHBoxLayout(pnlStudent);
    student->setContentsMargins(0, 0, 0, 0);
    cbKurs = RowCombo(pnlStudent, student, QStringLiteral("курс"), "cbKurs", 110);
    cbCathedra = RowCombo(pnlStudent, student, QStringLiteral("кафедра"), "cbCathedra", 300);
    cbGroup = RowCombo(pnlStudent, student, QStringLiteral("группа"), "cbGroup", 140);
    student->addStretch(1);
    filters->addWidget(pnlStudent);
    // Fixed lists: the handlers put the selected key into their SQL, so a typed text without a key
    // has no place here.
    for (TcxComboBox *box : {cbDivision, cbPosition, cbKurs, cbCathedra, cbGroup}) {
        box->setStyle(TComboBoxStyle::csDropDownList);
        box->Properties()->setDropDownListStyle(TcxEditDropDownListStyle::lsFixedList);
    }
    root->addWidget(FilterPanel);

    // The person, the date and the status.
    Panel2 = new QFrame(ClientPanel);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto *grid = new QGridLayout(Panel2);
    grid->setContentsMargins(0, 0, 0, 0);
    int row = 0;
    // The chosen mid goes into the mid_about field and the box shows fio, so whatever SQL
    // openHeroes gets must return columns with these two names.
    cbHeroes = DBLookup(Panel2, DataSource, "cbHeroes", "mid_about", dsHeroes, QStringLiteral("mid"), QStringLiteral("fio"));
    cbHeroes->setMinimumWidth(420);
    AddRow(grid, row, Panel2, QStringLiteral("Награждаемый"), cbHeroes);
    cbPosted = DBDate(Panel2, DataSource, "cbPosted", "posted");
    cbPosted->setEnabled(false);
    cbPosted->setFixedWidth(150);
    AddRow(grid, row, Panel2, QStringLiteral("Дата размещения"), cbPosted);
    cbStatus = FixedListCombo(Panel2, "cbStatus");
    // The index itself is stored as status, 0 on the board and 1 archived, so these items must not
    // be reordered.
    cbStatus->addItems({QStringLiteral("На доске"), QStringLiteral("Архивный")});
    cbStatus->setMinimumWidth(150);
    AddRow(grid, row, Panel2, QStringLiteral("Статус"), cbStatus);
    for (QWidget *w : {static_cast<QWidget *>(cbPosted), static_cast<QWidget *>(cbStatus)})
        grid->setAlignment(w, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);
    root->addWidget(Panel2);

    // The description with the photo and the award; the background apart.
    PageControl1 = new TcxPageControl(ClientPanel);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = new QWidget(PageControl1);
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    PageControl1->addTab(TabSheet1, QStringLiteral("Описание"));
    auto *page = new QHBoxLayout(TabSheet1);
    edtDesc = DBMemo(TabSheet1, DataSource, "edtDesc", "text");
    page->addWidget(edtDesc, 1);
    auto *pictures = new QVBoxLayout;
    photo = honorPicture(TabSheet1, "photo");
    award = honorPicture(TabSheet1, "award");
    for (auto [caption, image] : {std::pair{QStringLiteral("Фотография"), photo}, std::pair{QStringLiteral("Награда"), award}}) {
        image->setFixedSize(220, 180);
        pictures->addWidget(new QLabel(caption, TabSheet1));
        pictures->addWidget(image);
    }
    pictures->addStretch(1);
    page->addLayout(pictures);
    TabSheet2 = new QWidget(PageControl1);
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Фон"));
    auto *backPage = new QVBoxLayout(TabSheet2);
    background = honorPicture(TabSheet2, "background");
    backPage->addWidget(background, 1);
    root->addWidget(PageControl1, 1);

    PicturePopup = new QMenu(this);
    PicturePopup->setObjectName(QStringLiteral("PicturePopup"));
    mntImgDefault = PicturePopup->addAction(QStringLiteral("Из личного дела"));
    mntImgDefault->setObjectName(QStringLiteral("mntImgDefault"));
    mntImgLoad = PicturePopup->addAction(QStringLiteral("Загрузить"));
    mntImgLoad->setObjectName(QStringLiteral("mntImgLoad"));
    mntImgClear = PicturePopup->addAction(QStringLiteral("Очистить"));
    mntImgClear->setObjectName(QStringLiteral("mntImgClear"));
    for (TcxImage *image : {photo, award, background}) {
        image->setPopupMenu(PicturePopup);
        image->loaded();
        // The right click reaches the filter before the image opens the menu.
        image->installEventFilter(this);
    }

    // Wraps a handler into a call without arguments that runs through Guard under its name. Name
    // is kept as a bare pointer until the signal comes, so pass a string literal.
    auto guard = [this](const char *Name, void (THonorEditForm::*Handler)()) {
        return [this, Name, Handler] { Guard(QString::fromLatin1(Name), [this, Handler] { (this->*Handler)(); }); };
    };
    // currentIndexChanged also fires when code changes the index, not only the user. That is why
    // the box filling below works under signal blockers.
    const auto onChange = [this, guard](TcxComboBox *Box, const char *Name, void (THonorEditForm::*Handler)()) {
        connect(Box, &QComboBox::currentIndexChanged, this, [call = guard(Name, Handler)](int) { call(); });
    };
    onChange(cbMode, "cbModeChange", &THonorEditForm::cbModeChange);
    onChange(cbDivision, "cbDivisionChange", &THonorEditForm::cbDivisionChange);
    onChange(cbPosition, "cbPositionChange", &THonorEditForm::cbPositionChange);
    onChange(cbKurs, "cbKursChange", &THonorEditForm::cbKursChange);
    // Course and department share a handler, as the group list depends on both.
    onChange(cbCathedra, "cbKursChange", &THonorEditForm::cbKursChange);
    onChange(cbGroup, "cbGroupChange", &THonorEditForm::cbGroupChange);
    connect(PicturePopup, &QMenu::aboutToShow, this, guard("PicturePopupPopup", &THonorEditForm::PicturePopupPopup));
    connect(mntImgDefault, &QAction::triggered, this, guard("mntImgDefaultClick", &THonorEditForm::mntImgDefaultClick));
    connect(mntImgLoad, &QAction::triggered, this, guard("mntImgLoadClick", &THonorEditForm::mntImgLoadClick));
    connect(mntImgClear, &QAction::triggered, this, guard("mntImgClearClick", &THonorEditForm::mntImgClearClick));
    // The counterpart of TDeferredCreate, and last for a reason: by now the widgets, the query and
    // the connections exist, while a virtual call from the base constructor could not have reached
    // this class's overrides.
    FinishCreate();
}

THonorEditForm::~THonorEditForm()
{
    // The person box's links go before its list.
    delete ClientPanel;
    // Cleared so that the base destructor, which runs next, does not meet a dangling pointer.
    ClientPanel = nullptr;
    // The source goes while its query still lives: m_qryHeroes is a member and is destroyed only
    // after this body.
    delete dsHeroes;
    dsHeroes = nullptr;
}

int THonorEditForm::MatchRecordPath(const QString &)
{
    return 0;
}

int THonorEditForm::postId() const
{
    // The key in the open table comes before ID, so an entry whose row has received its key is
    // found by it even if ID still marks it as new. Null, zero and negative keys are passed over,
    // and a new entry without a key gives 0.
    TField *key = Table->Active() ? Table->FindField(QStringLiteral("postid")) : nullptr;
    if (key && !key->IsNull() && key->AsInteger() > 0)
        return key->AsInteger();
    return IsNewRecord() ? 0 : int(xp::varToInt64(ID));
}

bool THonorEditForm::isStudentMode() const
{
    return cbMode->currentIndex() == 1;
}

// 0 stands for nobody chosen, which is what ValidateData tests; a closed table gives it too.
int THonorEditForm::heroMid() const
{
    return Table->Active() ? xp::fieldInt(*Table, "mid_about") : 0;
}

bool THonorEditForm::eventFilter(QObject *Watched, QEvent *Event)
{
    // One menu serves three images, so the one under the right click is remembered here for the
    // menu's handlers. The event is not consumed, or the image would not open the menu.
    if (Event->type() == QEvent::ContextMenu)
        for (TcxImage *image : {photo, award, background})
            if (Watched == image)
                m_popupImage = image;
    return TxpEditForm::eventFilter(Watched, Event);
}

void THonorEditForm::SetPopupComponent(TcxImage *Image)
{
    // Chooses the menu's target without a mouse event and then updates the menu items as an
    // opening menu would.
    m_popupImage = Image;
    PicturePopupPopup();
}

int THonorEditForm::indexOfImage(const TcxImage *Image) const
{
    if (!Image)
        return -1;
    if (Image == photo)
        return 0;
    if (Image == award)
        return 1;
    if (Image == background)
        return 2;
    return -1;
}

QByteArray THonorEditForm::PictureBytes(const TcxImage *Image) const
{
    const int i = indexOfImage(Image);
    return i < 0 ? QByteArray() : m_pictures[i];
}

void THonorEditForm::showPicture(TcxImage *Image, const QByteArray &Bytes)
{
    // The one place that writes m_pictures, which keeps the stored bytes and the shown image in
    // step. Bytes that do not decode count as no picture; the others are kept as they came and are
    // not encoded again. An image that is not one of the three is ignored.
    const int i = indexOfImage(Image);
    if (i < 0)
        return;
    const QImage image = Bytes.isEmpty() ? QImage() : honorImage(Bytes);
    m_pictures[i] = image.isNull() ? QByteArray() : Bytes;
    Image->setPicture(image);
}

// --- creating, new and stored entries

void THonorEditForm::FormCreate()
{
    TxpEditForm::FormCreate();
    // The query needs its connection before a filter handler or LoadData first opens it.
    qryHeroes->SetConnection(dataModule().qdmConnection());
}

void THonorEditForm::NewData()
{
    TxpEditForm::NewData();
    if (Table->State() == dsInsert) {
        Table->FieldByName(QStringLiteral("posted"))->SetAsVariant(xp::now());
        // mid takes the current user, or 0 without user information; the honoured person is in
        // mid_about.
        Table->FieldByName(QStringLiteral("mid"))->SetAsInteger(xpApp().GetUserInfo() ? xpApp().GetUserInfo()->Mid : 0);
    }
    {
        const QSignalBlocker quiet(cbStatus);
        cbStatus->setCurrentIndex(0);
    }
    // A reused form: the person and the pictures of a new entry are free.
    cbMode->setEnabled(true);
    FilterPanel->setEnabled(true);
    cbHeroes->setEnabled(true);
    for (TcxImage *image : {photo, award, background})
        showPicture(image, QByteArray());
    FilterPanel->setVisible(false);
    {
        const QSignalBlocker quiet(cbMode);
        cbMode->setCurrentIndex(0);
    }
    // Called by hand because the signal is blocked above and would not come anyway when the index
    // was 0 already. This way the filter chain runs once in both cases.
    cbModeChange();
}

void THonorEditForm::LoadData()
{
    TxpEditForm::LoadData();
    // While this is set, the filter handlers return before querying. The guard resets it even when
    // a query below throws; otherwise the filters of a reused form would stay dead.
    m_loading = true;
    const auto done = qScopeGuard([this] { m_loading = false; });
    {
        const QSignalBlocker quiet(cbStatus);
        // A stored value outside the list is pulled to the nearest item: -1 becomes 0 and 5
        // becomes 1.
        cbStatus->setCurrentIndex(qBound(0, xp::fieldInt(*Table, "status"), 1));
    }
    TField *student = Table->FieldByName(QStringLiteral("is_student"));
    {
        const QSignalBlocker quiet(cbMode);
        // An entry with a null is_student counts as staff.
        cbMode->setCurrentIndex(!student->IsNull() && student->AsBoolean() ? 1 : 0);
    }
    // Only switches the panels here, since m_loading stops it before the lists are filled. The
    // boxes get their single items from the person's own data below.
    cbModeChange();
    // A reused form: no filter of the entry shown before stays.
    for (TcxComboBox *box : {cbDivision, cbPosition, cbKurs, cbCathedra, cbGroup}) {
        const QSignalBlocker quiet(box);
        box->clear();
    }
    const int mid = heroMid();
    if (isStudentMode())
        LoadStudentFilters(mid);
    else
        LoadStaffFilters(mid);
    // The honoured person of a stored entry stays.
    cbMode->setEnabled(false);
    FilterPanel->setEnabled(false);
    cbHeroes->setEnabled(false);
    // The list is just this person, looked up by key with no test of work status or group, so the
    // name still shows after the person has left.
    openHeroes(xp::format(QStringLiteral("select p.mid, %s"
                                         "from people p \r\n"
                                         "left join xp_personal_file pf on pf.mid = p.mid \r\n"
                                         "left join military_rank mr on mr.id_mil_rank = pf.\"MilitaryRank\" \r\n"
                                         "where p.mid = %d"),
                          {QString::fromLatin1(kHonorFio), qint32(mid)}));
    // Comes after the row is loaded, because the folder is derived from its key.
    LoadPictures();
}

void THonorEditForm::LoadStaffFilters(int Mid)
{
    // Shows the position from the personal file and the division from a matching staff row, with
    // is_main rows first. The staff join is a left one, so a missing row costs only the division.
    // Someone not working now, or not among the teachers, gives no row and both boxes stay empty.
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("select ps.pid, ps.name as position_name, d.id as depid, d.name as division_name \r\n"
                       "from xp_personal_file pf \r\n"
                       "join positions ps on ps.pid = pf.\"Position\" \r\n"
                       "left join vw_staff s on s.mid = pf.mid and s.positionid = pf.\"Position\" \r\n"
                       "left join vw_divisions d on d.id = s.depid \r\n"
                       "where pf.mid = %d and pf.workstatus = 'Работает' \r\n"
                       "  and exists (select 1 from teachers t where t.mid = pf.mid) \r\n"
                       "order by s.is_main desc, s.id \r\n"
                       "limit 1"),
        {qint32(Mid)}));
    q->First();
    if (q->Eof())
        return;
    honorSingleItem(cbPosition, xp::fieldText(*q, "position_name"), xp::fieldInt(*q, "pid"));
    if (!q->FieldByName(QStringLiteral("depid"))->IsNull())
        honorSingleItem(cbDivision, xp::fieldText(*q, "division_name"), xp::fieldInt(*q, "depid"));
}

void THonorEditForm::LoadStudentFilters(int Mid)
{
    // The placeholders carry argument numbers: %0:d is Mid and %1:s the school year subquery,
    // although the year comes first in the text. The order by gu.id desc takes the newest of
    // several memberships.
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("select g.gid, coalesce(gh.name, g.name) as group_name, c.idcathedra, c.cathedra, \r\n"
                       "  coalesce(gh.year, g.year) as kurs \r\n"
                       "from groupuser gu \r\n"
                       "join groupname g on g.gid = gu.gid and g.cid = -1 and xp_is_main_group(g.owner_gid) \r\n"
                       "left join group_history gh on gh.gid = g.gid and gh.school_year = %1:s \r\n"
                       "left join cathedras c on c.idcathedra = g.idcathedra \r\n"
                       "where gu.mid = %0:d and gu.cid = -1 \r\n"
                       "order by gu.id desc \r\n"
                       "limit 1"),
        {qint32(Mid), honorCurrentYearSql()}));
    q->First();
    if (q->Eof())
        return;
    honorSingleItem(cbGroup, xp::fieldText(*q, "group_name"), xp::fieldInt(*q, "gid"));
    if (!q->FieldByName(QStringLiteral("idcathedra"))->IsNull())
        honorSingleItem(cbCathedra, xp::fieldText(*q, "cathedra"), xp::fieldInt(*q, "idcathedra"));
    // This year's history wins over the group's own value: 3 in group_history and 2 in groupname
    // shows course 3.
    const int kurs = xp::fieldInt(*q, "kurs");
    honorSingleItem(cbKurs, QString::number(kurs) + QStringLiteral("-й курс"), kurs);
}

void THonorEditForm::openHeroes(const QString &SQL)
{
    // The list is closed before its SQL changes and then opened anew. This replaces the choices
    // only and does not itself write to the entry's row.
    qryHeroes->Close();
    qryHeroes->SetSQL(SQL);
    qryHeroes->Open();
}

// --- the mode and the filters (new entries only)

void THonorEditForm::cbModeChange()
{
    const bool student = isStudentMode();
    pnlStaff->setVisible(!student);
    pnlStudent->setVisible(student);
    FilterPanel->setVisible(true);
    // Stored entries need only the switch of panels above; the lists below are for choosing a new
    // person.
    if (!IsNewRecord() || m_loading)
        return;
    TxpDataModule &dm = dataModule();
    if (!student) {
        TStringList divisions;
        // Only divisions that have staff are offered. The division id travels in the list's
        // Objects and becomes the item's data, from which the selected key is read later.
        dm.FillTreeListFromSQL(&divisions,
                               QStringLiteral("select id,name,owner_dep from vw_divisions where id in (select depid from vw_staff)"),
                               QStringLiteral("id"), QStringLiteral("owner_dep"), QStringLiteral("name"), QString(), true);
        {
            const QSignalBlocker quiet(cbDivision);
            cbDivision->clear();
            for (int i = 0; i < divisions.Count(); ++i)
                cbDivision->addItem(divisions.Strings(i), divisions.Objects(i));
        }
        honorSelectFirst(cbDivision);
        // The selection above was made silently, so the next link of the chain is called by hand.
        cbDivisionChange();
        return;
    }
    // Filling empties the box first: no change handler on the way.
    const QSignalBlocker quietCathedra(cbCathedra);
    const QSignalBlocker quietKurs(cbKurs);
    // With ShowHidenDivisions on, the bracket turns true for any state and departments no longer
    // active are listed too. Either way a department needs at least one group.
    dm.FillComboFromSQL(cbCathedra,
                        xp::format(QStringLiteral("select idcathedra,cathedra from cathedras where (state='Действующая' or %s) "
                                                  "and idcathedra in (select idcathedra from groupname) order by 2 "),
                                   {BoolToSqlStr(xpApp().ShowHidenDivisions)}),
                        true, false);
    // Courses come from the group history of all years, so one without a group this year can be
    // listed and then leads to an empty group box.
    dm.FillComboFromSQL(cbKurs,
                        QStringLiteral("select gh.year, gh.year || '-й курс' as kurs from group_history gh where gh.year>0 "
                                       "group by gh.year order by gh.year"),
                        true, false);
    honorSelectFirst(cbCathedra);
    honorSelectFirst(cbKurs);
    // Both boxes are still blocked, so the groups are filled once for the final pair and not once
    // per box.
    cbKursChange();
}

void THonorEditForm::cbDivisionChange()
{
    if (!IsNewRecord() || m_loading)
        return;
    const qint32 division = qint32(GetSelectedKey(cbDivision, 0));
    const QSignalBlocker quiet(cbPosition);
    // Key 0 switches the division test off: with %0:d = 0 positions of all divisions pass. The
    // join repeats a position for each of its staff rows, and the group by folds three such rows
    // back into one item.
    dataModule().FillComboFromSQL(
        cbPosition,
        xp::format(QStringLiteral("select p.pid,p.name from positions p  left join vw_staff s on s.positionid=p.pid "
                                  "where (s.depid=%0:d or %0:d=0)  and p.pid in (select \"Position\" from xp_personal_file "
                                  "where workstatus='Работает') group by p.pid,p.name order by p.name "),
                   {division}),
        true, false);
    honorSelectFirst(cbPosition);
    cbPositionChange();
}

void THonorEditForm::cbPositionChange()
{
    if (!IsNewRecord() || m_loading)
        return;
    // The position is compared with the personal file, the division with vw_staff. The division
    // test is an exists and not a join, so a person with two staff rows in one division is listed
    // once. Key 0 turns either test off.
    openHeroes(xp::format(
        QStringLiteral("select p.mid, %2:s"
                       "from people p \r\n"
                       "join xp_personal_file pf on pf.mid = p.mid \r\n"
                       "left join military_rank mr on mr.id_mil_rank = pf.\"MilitaryRank\" \r\n"
                       "where pf.workstatus = 'Работает' \r\n"
                       "  and exists (select 1 from teachers t where t.mid = p.mid) \r\n"
                       "  and (pf.\"Position\" = %1:d or %1:d = 0) \r\n"
                       "  and (%0:d = 0 or exists (select 1 from vw_staff s where s.mid = p.mid and s.depid = %0:d)) \r\n"
                       "%3:s"),
        {qint32(GetSelectedKey(cbDivision, 0)), qint32(GetSelectedKey(cbPosition, 0)), QString::fromLatin1(kHonorFio),
         QString::fromLatin1(kHonorOrder)}));
}

void THonorEditForm::cbKursChange()
{
    if (!IsNewRecord() || m_loading)
        return;
    // Blocked for the whole refill, so cbGroupChange does not reopen the person list from here.
    const QSignalBlocker quiet(cbGroup);
    // A group is placed by this year's history before its own year: one stored with year 1 that
    // the history has in 2 is listed under course 2. Key 0 for course or department lets all of
    // them pass.
    dataModule().FillComboFromSQL(
        cbGroup,
        xp::format(QStringLiteral("select g.gid, coalesce(gh.name, g.name) as name \r\n"
                                  "from groupname g \r\n"
                                  "left join group_history gh on gh.gid = g.gid and gh.school_year = %2:s \r\n"
                                  "where g.cid = -1 and xp_is_main_group(g.owner_gid) \r\n"
                                  "  and (coalesce(gh.year, g.year) = %0:d or %0:d = 0) \r\n"
                                  "  and (g.idcathedra = %1:d or %1:d = 0) \r\n"
                                  "order by 2"),
                   {qint32(GetSelectedKey(cbKurs, 0)), qint32(GetSelectedKey(cbCathedra, 0)), honorCurrentYearSql()}),
        true, false);
    // The people follow only a chosen group.
    honorSelectFirst(cbGroup);
}

void THonorEditForm::cbGroupChange()
{
    if (!IsNewRecord() || m_loading)
        return;
    // The course and department tests are repeated here because the group key may be 0. Course 2,
    // department 5 and group 0 then list the learners of all matching groups of that pair. Being
    // inside exists, several memberships still give one line per person.
    openHeroes(xp::format(
        QStringLiteral("select p.mid, %4:s"
                       "from people p \r\n"
                       "left join xp_personal_file pf on pf.mid = p.mid \r\n"
                       "left join military_rank mr on mr.id_mil_rank = pf.\"MilitaryRank\" \r\n"
                       "where exists (select 1 from students st where st.mid = p.mid) \r\n"
                       "  and exists (select 1 from groupuser gu \r\n"
                       "    join groupname g on g.gid = gu.gid and g.cid = -1 and xp_is_main_group(g.owner_gid) \r\n"
                       "    left join group_history gh on gh.gid = g.gid and gh.school_year = %3:s \r\n"
                       "    where gu.mid = p.mid and gu.cid = -1 \r\n"
                       "      and (coalesce(gh.year, g.year) = %0:d or %0:d = 0) \r\n"
                       "      and (g.idcathedra = %1:d or %1:d = 0) \r\n"
                       "      and (g.gid = %2:d or %2:d = 0)) \r\n"
                       "%5:s"),
        {qint32(GetSelectedKey(cbKurs, 0)), qint32(GetSelectedKey(cbCathedra, 0)), qint32(GetSelectedKey(cbGroup, 0)),
         honorCurrentYearSql(), QString::fromLatin1(kHonorFio), QString::fromLatin1(kHonorOrder)}));
}

// --- validating and saving

bool THonorEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    if (heroMid() == 0) {
        // The box is disabled for stored entries, and focus goes only to a control that can take
        // it.
        if (cbHeroes->isVisible() && cbHeroes->isEnabled())
            cbHeroes->setFocus();
        program_messages::Warning(QStringLiteral("Выберите поощряемого"));
        return false;
    }
    // A description made of blanks and line breaks alone counts as empty.
    if (xp::fieldText(*Table, "text").trimmed().isEmpty()) {
        // The page comes to the front first: on a hidden page the memo is not visible and would
        // get no focus.
        PageControl1->setCurrentWidget(TabSheet1);
        if (edtDesc->isVisible())
            edtDesc->setFocus();
        program_messages::Warning(QStringLiteral("Задайте описание"));
        return false;
    }
    return true;
}

void THonorEditForm::SaveData()
{
    if (!Table->ReadOnly) {
        // Fields can be assigned only in an editing state; a new entry is in insert already and
        // must not be switched.
        if (Table->State() == dsBrowse)
            Table->Edit();
        Table->FieldByName(QStringLiteral("status"))->SetAsInteger(cbStatus->currentIndex() < 0 ? 0 : cbStatus->currentIndex());
        Table->FieldByName(QStringLiteral("is_student"))->SetAsBoolean(isStudentMode());
        // Copies the shown rank and full name into the row, so later changes to the person do not
        // alter the text until the entry is saved again.
        Table->FieldByName(QStringLiteral("name"))->SetAsString(cbHeroes->DisplayText());
        Table->FieldByName(QStringLiteral("cid"))->SetAsInteger(-100);
    }
    Accepted = true;
    TxpEditForm::SaveData();
    // Follows the saving of the row because the folder is named by postId(), and a new entry has
    // no key before that.
    SavePictures();
}

void THonorEditForm::LoadPictures()
{
    TStringList listing;
    const QString folder = TxpAnnouncementEditForm::PostFolder(postId());
    // One listing tells which files exist, so a missing picture means an empty box and not a
    // failed download.
    dataModule().qdmConnection()->GetDirectoryListing(folder, listing);
    TcxImage *const images[3] = {photo, award, background};
    for (int i = 0; i < 3; ++i) {
        const QString name = QString::fromLatin1(kHonorPictureNames[i]);
        // Emptied before the check, or a reused form would keep the previous entry's picture where
        // this one has no file.
        showPicture(images[i], QByteArray());
        if (listing.IndexOf(name) < 0)
            continue;
        TMemoryStream stream;
        // The name is appended directly, so the folder must end with its separator; SavePictures
        // builds the same path.
        dataModule().DownloadFileToStream(folder + name, stream);
        showPicture(images[i], stream.Bytes());
    }
}

void THonorEditForm::SavePictures()
{
    TqdmConnection *c = dataModule().qdmConnection();
    TStringList listing;
    const QString folder = TxpAnnouncementEditForm::PostFolder(postId());
    c->GetDirectoryListing(folder, listing);
    for (int i = 0; i < 3; ++i) {
        const QString name = QString::fromLatin1(kHonorPictureNames[i]);
        // Bytes present are uploaded on each save, changed or not. Empty bytes remove the file if
        // the listing has one, and with neither there is nothing to do.
        if (!m_pictures[i].isEmpty()) {
            TMemoryStream stream(m_pictures[i]);
            c->UploadStream(stream, folder + name, false);
        } else if (listing.IndexOf(name) >= 0) {
            c->RemoveFile(folder + name);
        }
    }
}

// --- the pictures' menu

void THonorEditForm::PicturePopupPopup()
{
    // The personal file offers a portrait, so the item makes sense for the photo alone.
    mntImgDefault->setVisible(m_popupImage == photo);
}

void THonorEditForm::mntImgDefaultClick()
{
    if (m_popupImage != photo)
        return;
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("select photo from xp_personal_file where mid=%0:d and photo is not null"), {qint32(heroMid())}));
    q->First();
    // Nobody chosen or no photo on file: the present picture stays, without a message. A photo
    // that cannot be decoded raises an error instead.
    if (q->Eof())
        return;
    const QImage stored = honorImage(q->FieldByName(QStringLiteral("photo"))->AsBytes());
    if (stored.isNull())
        throw Exception(QStringLiteral("Не удалось прочитать фотографию из личного дела"));
    // Drawn onto a bitmap of its size: the photo is kept as a bitmap.
    QImage bitmap(stored.size(), QImage::Format_RGB32);
    // RGB32 has no transparency and starts with undefined pixels; the white fill shows through
    // where the stored photo is transparent.
    bitmap.fill(Qt::white);
    {
        QPainter painter(&bitmap);
        painter.drawImage(0, 0, stored);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The bytes are BMP although the file will be called photo.png. Reading them back works
    // because honorImage goes by the content.
    bitmap.save(&buffer, "BMP");
    buffer.close();
    showPicture(photo, bytes);
}

void THonorEditForm::mntImgLoadClick()
{
    if (indexOfImage(m_popupImage) < 0)
        return;
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("OpenPictureDialog1"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(xp::filterToNameFilters(QStringLiteral("Файлы PNG (*.png)|*.png")));
    const QString file = xp::runFileDialog(dialog);
    // An empty name means the dialog was cancelled.
    if (file.isEmpty())
        return;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw Exception(f.errorString());
    const QByteArray bytes = f.readAll();
    // Tested before showPicture, which would turn unreadable bytes into an empty box; throwing
    // here keeps the picture shown so far.
    if (honorImage(bytes).isNull())
        throw Exception(xp::format(QStringLiteral("Не удалось загрузить изображение %s"), {file}));
    showPicture(m_popupImage, bytes);
}

void THonorEditForm::mntImgClearClick()
{
    // Clears only the form's copy. The stored file goes when SavePictures runs, so closing without
    // saving keeps it.
    showPicture(m_popupImage, QByteArray());
}
