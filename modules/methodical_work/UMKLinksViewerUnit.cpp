/*
 * Shows the links of one kit section in two views, an HTML page for reading and a grid for
 * editing, with SetEditMode switching between them. Both select by UmkId and Section, which must
 * be set before the form is shown, as FormShow builds the page at once. BuildPage numbers the
 * server files through FileList, and WebBrowser1HotClick uses that number to find the file to
 * download. Adding and editing go to the kit resource form, while picks from the course catalogue
 * and copies to other kits are written here with SQL.
 */
#include "UMKLinksViewerUnit.h"

#include "AdvGlowButton.h"
#include "DBGridEh.h"
#include "Exceptions.h"
#include "Format.h"
#include "ModuleSql.h"
#include "ProgramMessages.h"
#include "SqlText.h"
#include "Variants.h"
#include "curricula/KitResourceForm.h"
#include "curricula/xpDisciplineResourcesFrameUnit.h"
#include "messagesGUIunit.h"
#include "qdmDBClient.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"
#include "xpFileTransferProgress.h"
#include "xpFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookupFormUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTextBrowser>

namespace {

// Kit 57 and section 3 give UMK-LINKS\57\3\, the form that TUMKLinkEditForm::MatchRecordPath
// recognises. The closing backslash lets callers append the file name directly.
QString umkLinksFolder(qint64 Kit, qint64 Section)
{
    return xp::format(QStringLiteral("UMK-LINKS\\%0:d\\%1:d\\"), {Kit, Section});
}

} // namespace

// The base defers its creation work until the widgets exist: FinishLookCreate comes after buildUi
// because the overrides use ViewPanel, cbEditMode and the added buttons.
TUMKLinksViewer::TUMKLinksViewer(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    buildUi();
    FinishLookCreate();
}

TUMKLinksViewer::~TUMKLinksViewer() = default;

void TUMKLinksViewer::buildUi()
{
    setObjectName(QStringLiteral("UMKLinksViewer"));
    UnitName = QStringLiteral("UMKLinksLookFormUnit");
    setWindowTitle(QStringLiteral("Электронные ресурсы"));
    resize(900, 600);
    SetTableName(QStringLiteral("umk_links"));
    SetKeyField(QStringLiteral("id"));

    ViewPanel = new QWidget(ClientArea());
    ViewPanel->setObjectName(QStringLiteral("ViewPanel"));
    auto *view = new QVBoxLayout(ViewPanel);
    view->setContentsMargins(0, 0, 0, 0);
    WebBrowser1 = new QTextBrowser(ViewPanel);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    // Links are followed here: files download, addresses open outside.
    WebBrowser1->setOpenLinks(false);
    view->addWidget(WebBrowser1);
    // The stretch factor gives the page the free height of the client area. SetEditMode shows
    // either the page or the grid, so the two do not share that space.
    if (auto *root = qobject_cast<QBoxLayout *>(ClientArea()->layout()))
        root->addWidget(ViewPanel, 1);

    cbEditMode = new QCheckBox(QStringLiteral("Режим редактирования"), BottomPanel);
    cbEditMode->setObjectName(QStringLiteral("cbEditMode"));
    if (auto *bottom = qobject_cast<QBoxLayout *>(BottomPanel->layout()))
        bottom->insertWidget(0, cbEditMode);
    AddFromCourse = AddCommandButton("AddFromCourse", QStringLiteral("Выбрать из списка литературы"), [this] { AddFromCourseClick(); });
    CopyTo = AddCommandButton("CopyTo", QStringLiteral("Копировать в дисциплину РПД"), [this] { CopyToClick(); });
    HiddenButtons |= 8;

    connect(cbEditMode, &QCheckBox::clicked, this, [this] { Guard(QStringLiteral("cbEditModeClick"), [this] { cbEditModeClick(); }); });
    connect(WebBrowser1, &QTextBrowser::anchorClicked, this,
            [this](const QUrl &Url) { Guard(QStringLiteral("WebBrowser1HotClick"), [this, Url] { WebBrowser1HotClick(Url); }); });
    // The shared-resource check comes before the base deletion.
    disconnect(DeleteButton, &QPushButton::clicked, nullptr, nullptr);
    // The disconnect above removed every receiver of the click, the base form's included.
    // DeleteButtonClick therefore has to call the base deletion itself.
    connect(DeleteButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("DeleteButtonClick"), [this] { DeleteButtonClick(); }); });
}

void TUMKLinksViewer::FormCreate()
{
    TxpLookForm::FormCreate();
    FileList.clear();
}

void TUMKLinksViewer::FormShow()
{
    TxpLookForm::FormShow();
    // The form opens on the reading page; this call also builds it for the first time.
    SetEditMode(false);
}

// A read-only kit has its edit box disabled, so the user cannot leave the reading page.
// SetEditMode also looks at that box when it decides whether to show CopyTo.
void TUMKLinksViewer::SetAccess()
{
    TxpLookForm::SetAccess();
    CloneButton->setVisible(false);
    if (ReadOnly) {
        CopyTo->setEnabled(false);
        cbEditMode->setEnabled(false);
    }
}

// Switches between grid and page and sets the buttons to match. The grid depends on On alone,
// while the buttons that change data also need a form that is not read-only: with On and ReadOnly
// both true the grid is shown but the buttons stay disabled.
void TUMKLinksViewer::SetEditMode(bool On)
{
    EditMode = On;
    const bool editable = On && !ReadOnly;
    for (QWidget *w : {static_cast<QWidget *>(AddButton), static_cast<QWidget *>(EditButton),
                       static_cast<QWidget *>(DeleteButton), static_cast<QWidget *>(AddFromCourse)})
        w->setEnabled(editable);
    DataGrid->setEnabled(On);
    CloneButton->setEnabled(false);
    ViewPanel->setEnabled(!On);
    // The copy to other kits is offered in edit mode of a writable kit.
    CopyTo->setVisible(editable && cbEditMode->isEnabled());
    DataGrid->setVisible(On);
    ViewPanel->setVisible(!On);
    // The page is built anew on every return from editing, because the links may have changed in
    // the grid.
    if (!On)
        BuildPage();
}

// Connected to clicked, which is emitted for the user's action and not for setChecked, so code
// that sets the box does not switch the mode.
void TUMKLinksViewer::cbEditModeClick()
{
    SetEditMode(cbEditMode->isChecked());
}

// The id column has to be the umk_links key, since editing and deleting take it as the current ID.
// BeforeEdit reads _cid and _mcid by these names. The sort order is that of BuildPage, so that the
// grid and the page list the links alike.
void TUMKLinksViewer::GetSQL(QString &SQL)
{
    SQL = xp::format(QStringLiteral("SELECT l.id, l.razdel AS \"Раздел\", \r\n"
                                    "  CASE l.link_type WHEN 0 THEN 'Ссылка' WHEN 1 THEN 'Файл' WHEN 2 THEN 'Мет. материал' \r\n"
                                    "    WHEN 3 THEN 'Печ. издание' END AS \"Тип\", \r\n"
                                    "  l.description AS \"Библиографическое описание\", \r\n"
                                    "  l.umk AS _umk, u.cid AS _cid, c.meta_course AS _mcid \r\n"
                                    "FROM vw_umk_links l \r\n"
                                    "JOIN umk u ON u.id = l.umk \r\n"
                                    "JOIN courses c ON c.cid = u.cid \r\n"
                                    "WHERE l.umk = %0:d AND l.umk_subtype = %1:d \r\n"
                                    "ORDER BY l.razdel NULLS FIRST, l.sorting, l.description"),
                     {UmkId, Section});
}

// The result is made of pairs of a caption and a mask, separated by bars. For .pdf the second pair
// is "Файл (*.pdf)|*.pdf", with the one argument used twice; without an extension only the pair
// for all files remains.
QString TUMKLinksViewer::DownloadFilter(const QString &Extension)
{
    if (Extension.isEmpty())
        return QStringLiteral("Все файлы (*.*)|*.*");
    return xp::format(QStringLiteral("Все файлы (*.*)|*.*|Файл (*%0:s)|*%0:s"), {Extension});
}

// Composes the whole page as a string, a heading per sub-section and a paragraph per link, and
// adds each server file to FileList on the way.
void TUMKLinksViewer::BuildPage()
{
    QString body = xp::format(QStringLiteral("<H2>%s</H2>"), {HtmlEscapeText(windowTitle())});
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT id, link_type, link, description, razdel, mrid, original_filename, server_filename, server_path "
                                  "FROM vw_umk_links WHERE umk=%d AND umk_subtype =%d ORDER BY razdel NULLS FIRST, sorting,description "),
                   {UmkId, Section}));
    // Links without a sub-section title come first, under no heading.
    QString previous;
    // A heading is written when razdel differs from the row before, which works only because the
    // query sorts by razdel. Rows with an empty section, A, A and B give two headings, A and B.
    for (q->First(); !q->Eof(); q->Next()) {
        const QString razdel = q->FieldByName(u"razdel")->AsString();
        if (razdel != previous)
            body += xp::format(QStringLiteral("<H4>%s</H4> "), {HtmlEscapeText(razdel)});
        previous = razdel;
        const int type = q->FieldByName(u"link_type")->AsInteger();
        const QString link = q->FieldByName(u"link")->AsString();
        QString target;
        // A URL is its own target. Types 1 and 2 are both files on the server and get a numbered
        // address, and any other type is left with an empty target.
        switch (type) {
        case 0:
            target = link;
            break;
        case 1:
        case 2:
            FileList.append(q->FieldByName(u"server_path")->AsString() + QLatin1Char('/') + q->FieldByName(u"server_filename")->AsString());
            target = xp::format(QStringLiteral("wxe://file_%d/"), {qint64(FileList.size())}) + link;
            break;
        default:
            break;
        }
        // Texts of the catalogue are escaped, the target too: a quote or an
        // angle bracket cannot end the attribute or start markup.
        body += QStringLiteral("<p class=\"umk_link\"><a href=\"") + HtmlEscapeText(target) + QStringLiteral("\" >")
                + HtmlEscapeText(q->FieldByName(u"description")->AsString()) + QStringLiteral("</a></p>\r\n");
    }
    QString css;
    // The style sheet is optional and is read from the program's folder at every build, so a
    // changed umk.css takes effect with the next page. Without it the page is shown unstyled.
    QFile style(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("umk.css")));
    if (style.exists() && style.open(QIODevice::ReadOnly))
        css = QString::fromUtf8(style.readAll());
    PageHtml = QStringLiteral("<!DOCTYPE HTML>\r\n<html><head><title>") + HtmlEscapeText(windowTitle())
               + QStringLiteral("</title>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\r\n"
                                "<meta name=\"language\" content=\"ru\">\r\n<style>")
               + css + QStringLiteral("</style></head>\r\n<body>") + body + QStringLiteral("</body></html>");
    WebBrowser1->setSource(QUrl(QStringLiteral("about:blank")));
    WebBrowser1->clear();
    WebBrowser1->setHtml(PageHtml);
}

// Receives every followed link, because the browser has been told not to open any itself. An
// address with the file prefix is downloaded, and another one is opened as a document.
void TUMKLinksViewer::WebBrowser1HotClick(const QUrl &Url)
{
    const QString target = Url.toString();
    if (target == QLatin1String("about:blank"))
        return;
    const QString prefix = QStringLiteral("wxe://file_");
    if (!target.startsWith(prefix, Qt::CaseInsensitive)) {
        xp::openDocument(target);
        return;
    }
    // The number alone names the file: the rest of the address is not read.
    const QString rest = target.mid(prefix.size());
    const int n = rest.left(rest.indexOf(u'/')).toInt();
    // The number comes from the address and not from the list, so it is checked against both ends
    // before it is used as an index.
    if (n < 1 || n > FileList.size())
        return;
    const QString serverPath = FileList.at(n - 1);
    const QString name = serverPath.mid(serverPath.lastIndexOf(u'/') + 1);
    const QFileInfo info(name);
    // Only the last suffix counts: plan.v2.pdf gives .pdf here and plan.v2 as the suggested name.
    // A file without a suffix gives an empty extension, and as every string ends with the empty
    // string, the chosen name is then taken unchanged.
    const QString extension = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    QFileDialog SaveDialog1(this);
    SaveDialog1.setObjectName(QStringLiteral("SaveDialog1"));
    SaveDialog1.setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog1.setNameFilters(xp::filterToNameFilters(DownloadFilter(extension)));
    SaveDialog1.selectFile(info.completeBaseName());
    const QString chosen = xp::runFileDialog(SaveDialog1);
    if (chosen.isEmpty())
        return;
    // The dialog asks before overwriting; the extension is the file's own.
    const QString local = chosen.endsWith(extension, Qt::CaseInsensitive) ? chosen : chosen + extension;
    dataModule().DownloadFile(serverPath, local, &FileTransferProgress);
}

// Opens the kit resource form for a new link, with Id 0, or for an existing one. The owner key
// changes its meaning with ExistingLink: it is the kit's key for a new link and the link's own key
// for an edited one. Callers refresh the grid only when this returns true.
bool TUMKLinksViewer::runResourceForm(qint32 Id, qint32 MetaCourse, qint32 Course, bool ExistingLink)
{
    Q_UNUSED(Course);
    TKitResourceFormRequest request;
    request.Id = Id;
    request.MetaCourse = MetaCourse;
    request.Section = Section;
    // An edited link row is its own owner key.
    request.OwnerKey = ExistingLink ? Id : UmkId;
    request.ForUmkLinks = ExistingLink;
    return OpenKitResourceForm(this, request);
}

// Clears Allow because the kit resource form takes the place of the base form's own adding.
void TUMKLinksViewer::BeforeAdd(QObject *, bool &Allow)
{
    Allow = false;
    // The course and its meta-course are looked up from the kit, not read from the grid as in
    // BeforeEdit, since a section without links has no row to read.
    const qint32 course = xp::sqlInt(xp::format(QStringLiteral("SELECT cid FROM umk WHERE id = %d "), {UmkId}));
    const qint32 meta = xp::sqlInt(xp::format(QStringLiteral("SELECT meta_course FROM courses WHERE cid = %d"), {course}));
    if (runResourceForm(0, meta, course, false))
        Refresh();
}

// Opens the resource form on the current row in place of the base editing. The grid has to carry
// _cid and _mcid for it, and with no current row nothing happens.
void TUMKLinksViewer::BeforeEdit(QObject *, bool &Allow)
{
    Allow = false;
    const qint32 id = DataSource()->CurrentID();
    if (id <= 0)
        return;
    const qint32 course = DataGrid->FieldValue(QStringLiteral("_cid")).toInt();
    const qint32 meta = DataGrid->FieldValue(QStringLiteral("_mcid")).toInt();
    if (runResourceForm(id, meta, course, true))
        Refresh();
}

// Refuses to delete a link whose resource is shared, and otherwise leaves the deletion to the base
// form. A link can reach its resource in two ways, so there are two queries, and a hit in either
// one blocks the deletion.
void TUMKLinksViewer::DeleteButtonClick()
{
    const qint32 id = DataSource()->CurrentID();
    if (id <= 0 || !DeleteButton->isEnabled())
        return;
    QVariant shared;
    // Follows a positive mcrlid through the link table to the resource. When no row joins, shared
    // keeps the empty default.
    dataModule().GetValueFromSQLDef(shared,
                                    xp::format(QStringLiteral("SELECT shared \r\nFROM umk_links ul \r\n"
                                                              "JOIN meta_course_resource_links mcrl ON mcrl.mcrlid = ul.mcrlid \r\n"
                                                              "JOIN meta_course_resources mcr ON mcr.mcrid = mcrl.mcrid \r\n"
                                                              "WHERE ul.id = %0:d "),
                                               {id}),
                                    QVariant());
    // A shared copy names its resource by minus its key.
    const int copies = xp::sqlInt(xp::format(QStringLiteral("SELECT count(*) FROM umk_links ul \r\n"
                                                            "JOIN meta_course_resources mcr ON mcr.mcrid = -ul.mcrlid \r\n"
                                                            "WHERE ul.id = %0:d AND ul.mcrlid < 0 AND mcr.shared = 1"),
                                             {id}));
    // The first value may be empty, so that is tested before the conversion. The count covers a
    // negative mcrlid: -40 stands for the resource with mcrid 40.
    if ((!xp::varIsEmptyOrNull(shared) && xp::varToInt64(shared) == 1) || copies > 0) {
        program_messages::Information(QStringLiteral("Нельзя удалить общий ресурс"));
        return;
    }
    TxpLookForm::DeleteButtonClick();
    // The base form knows nothing of the HTML page, so the page is rebuilt here.
    BuildPage();
}

// Lets the user pick resources of the course catalogue and links the chosen ones to this kit.
// Cancelling the picker or choosing nothing leaves the kit as it is.
void TUMKLinksViewer::AddFromCourseClick()
{
    TUMKResourceSelectForm picker(this);
    picker.UmkId = UmkId;
    picker.Section = Section;
    picker.ShowModal();
    if (!picker.Accepted)
        return;
    QString keys;
    picker.DataSource()->SelectedIDs(keys);
    const QStringList chosen = ParseKeyList(keys, QLatin1Char(','));
    if (chosen.isEmpty())
        return;
    QList<qint64> keysChosen;
    // The keys are read as 64-bit numbers, the type that CatalogueLinkStatements takes, because a
    // key may have UnlinkedKeyBase added to it.
    for (const QString &key : chosen)
        keysChosen << key.toLongLong();
    // All statements are handed over as one batch, so the views are refreshed once, after the last
    // of them.
    TxpTransaction::RunBatch(dataModule(), CatalogueLinkStatements(keysChosen));
    Refresh();
    BuildPage();
}

// Makes one SQL statement per chosen key. A key below UnlinkedKeyBase is the mcrlid of an existing
// link; a key from the base upwards is the mcrid of a resource without a link, with the base
// added. Each statement copies the resource if needed, links it and adds the umk_links row.
QStringList TUMKLinksViewer::CatalogueLinkStatements(const QList<qint64> &Keys) const
{
    // Rows inserted by one WITH part are not visible in the tables to the other parts of the same
    // PostgreSQL statement. The later parts therefore read the new resource and link from the
    // RETURNING rows, through res, lnk and use, and not from the tables again.
    QStringList script;
    // For a linked key the copy is skipped when the resource is already in the kit's meta-course
    // and the link's owner is a course that has a kit. The given link is used again when
    // meta-course and section both match. Its own description and subsection win over those of the
    // resource unless they are empty.
    for (const qint64 k : Keys) {
        // A key of UnlinkedKeyBase + 15 means mcrid 15. The resource is copied when its
        // meta-course differs from the kit's, and IS DISTINCT FROM makes a missing meta-course
        // count as different. In both statements a resource of type 2 is stored with link_type 0
        // and its url as mrid, so that url has to be an integer.
        if (k >= TUMKResourceSelectForm::UnlinkedKeyBase)
            script << xp::format(
                QStringLiteral(
                    "WITH kit AS (SELECT u.id, u.cid, c.meta_course FROM umk u JOIN courses c ON c.cid = u.cid WHERE u.id = %1:d), \r\n"
                    "src AS (SELECT r.* FROM meta_course_resources r WHERE r.mcrid = %0:d), \r\n"
                    "copy AS (INSERT INTO meta_course_resources (resid, title, descript, res_section, mcid, shared, status, subsection, code) \r\n"
                    "  SELECT s.resid, s.title, s.descript, %2:d, k.meta_course, 0, 2, s.subsection, s.code FROM src s, kit k \r\n"
                    "  WHERE s.mcid IS DISTINCT FROM k.meta_course RETURNING *), \r\n"
                    "res AS (SELECT * FROM copy UNION ALL SELECT s.* FROM src s, kit k WHERE s.mcid = k.meta_course), \r\n"
                    "lnk AS (INSERT INTO meta_course_resource_links (mcrid, owner_type, owner_id) \r\n"
                    "  SELECT r.mcrid, 1, k.cid FROM res r, kit k RETURNING mcrlid, mcrid) \r\n"
                    "INSERT INTO umk_links (umk, umk_subtype, link, description, link_type, razdel, code, mcrlid, resid, mrid) \r\n"
                    "SELECT k.id, r.res_section, r.title, r.descript, CASE WHEN rs.res_type = 2 THEN 0 ELSE rs.res_type END, \r\n"
                    "  r.subsection, r.code, l.mcrlid, r.resid, CASE WHEN rs.res_type = 2 THEN rs.url::integer END \r\n"
                    "FROM kit k, res r JOIN lnk l ON l.mcrid = r.mcrid JOIN resources rs ON rs.resid = r.resid;"),
                {k - TUMKResourceSelectForm::UnlinkedKeyBase, UmkId, Section});
        else
            script << xp::format(
                QStringLiteral(
                    "WITH kit AS (SELECT u.id, u.cid, c.meta_course FROM umk u JOIN courses c ON c.cid = u.cid WHERE u.id = %1:d), \r\n"
                    "given AS (SELECT l.*, r.mcid, r.res_section FROM meta_course_resource_links l \r\n"
                    "  JOIN meta_course_resources r ON r.mcrid = l.mcrid WHERE l.mcrlid = %0:d), \r\n"
                    "src AS (SELECT r.* FROM meta_course_resources r JOIN given g ON g.mcrid = r.mcrid), \r\n"
                    "copy AS (INSERT INTO meta_course_resources (resid, title, descript, res_section, mcid, shared, status, subsection, code) \r\n"
                    "  SELECT s.resid, s.title, s.descript, %2:d, k.meta_course, 0, 2, s.subsection, s.code FROM src s, kit k \r\n"
                    "  WHERE NOT (s.mcid = k.meta_course AND EXISTS (SELECT 1 FROM umk x JOIN given g ON x.cid = g.owner_id AND g.owner_type = 1)) \r\n"
                    "  RETURNING *), \r\n"
                    "res AS (SELECT * FROM copy UNION ALL SELECT s.* FROM src s WHERE NOT EXISTS (SELECT 1 FROM copy)), \r\n"
                    "lnk AS (INSERT INTO meta_course_resource_links (mcrid, descript, owner_type, owner_id, subsection) \r\n"
                    "  SELECT r.mcrid, g.descript, 1, g.owner_id, g.subsection FROM res r, given g, kit k \r\n"
                    "  WHERE NOT (g.mcid = k.meta_course AND g.res_section = %2:d) RETURNING mcrlid, mcrid), \r\n"
                    "use AS (SELECT mcrlid FROM lnk UNION ALL SELECT g.mcrlid FROM given g WHERE NOT EXISTS (SELECT 1 FROM lnk)) \r\n"
                    "INSERT INTO umk_links (umk, umk_subtype, link, description, link_type, razdel, code, mcrlid, resid, mrid) \r\n"
                    "SELECT k.id, r.res_section, r.title, coalesce(nullif(g.descript, ''), r.descript), \r\n"
                    "  CASE WHEN rs.res_type = 2 THEN 0 ELSE rs.res_type END, coalesce(nullif(g.subsection, ''), r.subsection), \r\n"
                    "  r.code, u.mcrlid, r.resid, CASE WHEN rs.res_type = 2 THEN rs.url::integer END \r\n"
                    "FROM kit k, res r, given g, use u, resources rs WHERE rs.resid = r.resid;"),
                {k, UmkId, Section});
    }
    return script;
}

// Offers the other kits as targets and copies this section's links to those chosen. A user without
// full administrator access sees only the kits that the query below ties to him.
void TUMKLinksViewer::CopyToClick()
{
    QString restrict;
    if (GetAccess(QStringLiteral("Режимы"), QStringLiteral("ЭУМК. Администратор")).compare(QStringLiteral("Полный"), Qt::CaseInsensitive)
        != 0) {
        const TxpUserInfo *user = xpApp().GetUserInfo();
        const qint32 mid = user ? user->Mid : 0;
        // Collects the kits of the user's departments and faculties, of the courses he teaches,
        // and of the lessons he has in the schedule of the current school year. DISTINCT is needed
        // because a course joined to several departments would repeat its kit.
        const QString kits = xp::sqlText(xp::format(
            QStringLiteral("SELECT string_agg(DISTINCT u.id::text, ',') FROM umk u \r\n"
                           "LEFT JOIN course2cathedra c2c ON c2c.cid = u.cid \r\n"
                           "LEFT JOIN courses crs ON crs.cid = u.cid \r\n"
                           "LEFT JOIN cathedras ct ON ct.idcathedra = coalesce(u.idcathedra, c2c.cathedraid, crs._idcathedra) \r\n"
                           "WHERE EXISTS (SELECT 1 FROM cathedra_personnel cp WHERE cp.mid = %0:d \r\n"
                           "    AND cp.cid IN (u.idcathedra, c2c.cathedraid, crs._idcathedra)) \r\n"
                           "  OR EXISTS (SELECT 1 FROM faculty_personnel fp WHERE fp.mid = %0:d AND fp.cid IN (ct.faculty, u.idfaculty)) \r\n"
                           "  OR EXISTS (SELECT 1 FROM teachers t WHERE t.mid = %0:d AND t.cid = u.cid) \r\n"
                           "  OR EXISTS (SELECT 1 FROM vw_schedule s JOIN qdm_schedule q ON q.sheid = s.sheid \r\n"
                           "    WHERE s.cid = u.cid AND %0:d = ANY (q.teacher_mid) AND s.school_year = xp_fget_cur_school_year(Now()))"),
            {mid}));
        // With no kit to offer, the picker is not opened; an empty list would also make IN () a
        // syntax error in the next query.
        if (kits.isEmpty())
            return;
        // For kits 4 and 9 this reads "AND umk.id IN (4,9) ". For an administrator restrict stays
        // empty and the picker lists every kit but the current one.
        restrict = xp::format(QStringLiteral("AND umk.id IN (%0:s) "), {kits});
    }
    QString chosen;
    if (!SelectValues(xp::format(QStringLiteral("SELECT umk.id, c.title AS \"Дисциплина РПД\", cur.cname AS \"Учебный план\" \r\n"
                                                "FROM umk \r\n"
                                                "JOIN courses c ON c.cid = umk.cid \r\n"
                                                "LEFT JOIN curriculum cur ON cur.idcurriculum = umk.idcurriculum \r\n"
                                                "WHERE umk.id <> %0:d %1:s\r\n"
                                                "ORDER BY umk.id"),
                                 {UmkId, restrict}),
                      QStringLiteral("umk"), QStringLiteral("id"), this, QVariant(), chosen, QString(),
                      QStringLiteral("Выберите ЭУМК для копирования списка литературы из раздела"), false, true, 0, QString(),
                      QString(), QString(), false, false))
        return;
    QList<qint32> kits;
    for (const QString &k : ParseKeyList(chosen, QLatin1Char(',')))
        kits << k.toInt();
    CopyLinksToKits(kits);
}

// Copies the links of this section, one by one, into the same section of each target kit. Links
// that the target already has are passed over, so copying twice adds nothing the second time. The
// keys mcrlid and resid are not carried over.
void TUMKLinksViewer::CopyLinksToKits(const QList<qint32> &Kits)
{
    for (qint32 target : Kits) {
        std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
            xp::format(QStringLiteral("SELECT sorting, link, description, link_type, razdel, mrid, code \r\n"
                                      "FROM umk_links \r\n"
                                      "WHERE umk = %0:d AND umk_subtype = %1:d; "),
                       {UmkId, Section}));
        for (q->First(); !q->Eof(); q->Next()) {
            const QString link = q->FieldByName(u"link")->AsString();
            // Both helpers return ready SQL text, either the value or the bare word NULL. This is
            // why the insert takes even its numbers through %s.
            const auto text = [](TField *F) { return F->IsNull() ? QStringLiteral("NULL") : SqlStringLiteral(F->AsString()); };
            const auto number = [](TField *F) { return F->IsNull() ? QStringLiteral("NULL") : QString::number(F->AsLargeInt()); };
            // IS NOT DISTINCT FROM treats two nulls as equal, where = would find no match and add
            // the link again. Rows inserted earlier in this loop count as well, so two source
            // links with the same address and description become one in the target.
            if (xp::sqlInt(xp::format(QStringLiteral("SELECT count(*) FROM umk_links WHERE umk = %0:d AND umk_subtype = %1:d \r\n"
                                                     "  AND link IS NOT DISTINCT FROM %2:s AND description IS NOT DISTINCT FROM %3:s"),
                                      {target, Section, text(q->FieldByName(u"link")), text(q->FieldByName(u"description"))}))
                > 0)
                continue;
            dataModule().ExecuteSQL(xp::format(
                QStringLiteral("INSERT INTO umk_links (umk, umk_subtype, sorting, link, description, link_type, razdel, mrid, code) \r\n"
                               "VALUES (%0:d, %1:d, %2:s, %3:s, %4:s, %5:s, %6:s, %7:s, %8:s); "),
                {target, Section, number(q->FieldByName(u"sorting")), text(q->FieldByName(u"link")), text(q->FieldByName(u"description")),
                 number(q->FieldByName(u"link_type")), text(q->FieldByName(u"razdel")), number(q->FieldByName(u"mrid")),
                 text(q->FieldByName(u"code"))}));
            // Only an uploaded file lies in the folder of its kit and has to be copied along. A
            // methodical file is found by its mrid, and a URL or a text has no file.
            if (!q->FieldByName(u"link_type")->IsNull() && q->FieldByName(u"link_type")->AsInteger() == 1) {
                try {
                    dataModule().qdmConnection()->CopyServerFile(umkLinksFolder(UmkId, Section) + link,
                                                                 umkLinksFolder(target, Section) + link);
                } catch (const std::exception &) {
                    // Replaces the transfer error by one that names the file. It leaves both
                    // loops, so the remaining links and kits are not processed.
                    throw Exception(xp::format(QStringLiteral("Не удалось скопировать файл %0:s"), {link}));
                }
            }
        }
    }
}
