/*
 * Lists the files and links of several server folders and lets the user add, delete, save and view
 * them. The owner sets the connection, adds folders and calls LoadData; the buttons then work on
 * the selected rows. The number kept in an item combines its folder index with a link flag, and
 * m_pending runs parallel to the rows, naming the local folder of a file that still waits for
 * upload. Without a default folder, chosen files wait like this until the owner adds one and calls
 * UploadPending. Selection changes lead to lbFilesClick, which sets the buttons and the preview.
 */
#include "xpFilesFrameUnit.h"

#include "Colors.h"
#include "Streams.h"
#include "StringList.h"
#include "cxlogger.h"
#include "genmessagesunit.h"
#include "qdmDBClient.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpFormUnit.h"
#include "xpUtilUnit.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// Returned by reference so that setFilesFrameDialogs can replace the stored function. It is empty
// until then, and callers test it before the call.
xp::InputFieldsDialog &inputFieldsDialog()
{
    static xp::InputFieldsDialog dialog;
    return dialog;
}

xp::ImageFormDialog &imageFormDialog()
{
    static xp::ImageFormDialog dialog;
    return dialog;
}

// Dialogs set for the controls come before those of the data module. The result is null when there
// are neither, and the helpers below then show nothing.
TUserDialogs *dialogs()
{
    if (TUserDialogs *d = xp::controlDialogs())
        return d;
    TxpDataModule *dm = xpDataModule();
    return dm ? dm->Dialogs : nullptr;
}

void showWarning(const QString &text)
{
    if (TUserDialogs *d = dialogs())
        d->ShowWarning(text);
}

void showErrorReport(const QString &text)
{
    if (TUserDialogs *d = dialogs())
        d->ShowErrorReport(text);
}

// With no dialogs to ask, the answer is no, so nothing is overwritten, deleted or started without
// a question.
bool confirmYesNo(const QString &text)
{
    TUserDialogs *d = dialogs();
    return d && d->ConfirmYesNo(text);
}

QString quoted(const QString &name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// An Exception carries its text as a QString; the text of other exceptions is read in the local
// 8-bit encoding.
QString messageOf(const std::exception &e)
{
    if (const auto *own = dynamic_cast<const Exception *>(&e))
        return own->message();
    return QString::fromLocal8Bit(e.what());
}

TLogger *filesLog()
{
    return TLogSystem::GetLogger(QStringLiteral("files"));
}

TOnProgress busyProgress()
{
    return [](QObject *sender, const QString &name, float fraction, QObject *&form) {
        TxpFindIndicatorForm::IndicatorProgress(sender, name, fraction, form);
    };
}

// The suffix is what follows the last dot, in any letter case: "scan.2.PNG" counts as png. The
// preview leaves gif out, the image form takes it.
bool isPicture(const QString &name, bool withGif)
{
    const QString ext = QFileInfo(name).suffix().toLower();
    return ext == QLatin1String("bmp") || ext == QLatin1String("jpg") || ext == QLatin1String("jpeg")
           || ext == QLatin1String("png") || (withGif && ext == QLatin1String("gif"));
}

// Link targets that would run a program rather than show a document.
bool isProgram(const QString &target)
{
    static const QStringList programs = {
        QStringLiteral("exe"), QStringLiteral("com"), QStringLiteral("bat"), QStringLiteral("cmd"),
        QStringLiteral("msi"), QStringLiteral("scr"), QStringLiteral("pif"), QStringLiteral("vbs"),
        QStringLiteral("js"),  QStringLiteral("jse"), QStringLiteral("wsf"), QStringLiteral("ps1"),
        QStringLiteral("sh"),  QStringLiteral("lnk"), QStringLiteral("jar"), QStringLiteral("desktop")};
    // A query is cut off first, since it would hide the suffix: "run.exe?x=1" becomes "run.exe"
    // and is found as exe.
    QString path = target;
    const int query = path.indexOf(u'?');
    if (query >= 0)
        path.truncate(query);
    return programs.contains(QFileInfo(path).suffix().toLower());
}

// Shows the wait cursor for the life of a scope, so an early return or an exception restores it
// too. Qt stacks override cursors and each needs one restore; a copy would restore twice, hence no
// copying.
class TWaitCursor
{
public:
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor &) = delete;
    TWaitCursor &operator=(const TWaitCursor &) = delete;
};

QString countText(int value, const char *one, const char *few, const char *many)
{
    const char *word = value == 1 ? one : (value >= 2 && value <= 4 ? few : many);
    return QString::number(value) + QLatin1Char(' ') + QString::fromUtf8(word);
}

} // namespace

// The functions are shared by all frames, so a later call also changes what frames already open
// will use.
void xp::setFilesFrameDialogs(InputFieldsDialog InputFields, ImageFormDialog ImageForm)
{
    inputFieldsDialog() = std::move(InputFields);
    imageFormDialog() = std::move(ImageForm);
}

// Reduces a name from the server to its last path part, so that it can't lead out of the folder it
// is saved to. An empty result means the name is unusable, and callers have to check for it.
QString xp::safeLocalFileName(const QString &ServerName)
{
    QString name = ServerName;
    // Both kinds of slash must become one before the cut: "a\b/act.pdf" gives "act.pdf", and a
    // name that ends in a slash gives an empty string.
    name.replace(u'\\', u'/');
    name = name.section(u'/', -1);
    // The dot names stand for folders, and a colon can mark a drive or a file stream on Windows.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(u':'))
        return QString();
    for (const QChar c : name)
        if (c.unicode() < 32)
            return QString();
    return name;
}

QString YearsToText(int Value)
{
    return countText(Value, "год", "года", "лет");
}

QString MonthsToText(int Value)
{
    return countText(Value, "месяц", "месяца", "месяцев");
}

QString WeeksToText(int Value)
{
    return countText(Value, "неделя", "недели", "недель");
}

// --- TxpFilesFrame -----------------------------------------------------------------

TxpFilesFrame::TxpFilesFrame(QWidget *parent) : TEditFrame(parent)
{
    buildUi();
}

TxpFilesFrame::~TxpFilesFrame() = default;

void TxpFilesFrame::buildUi()
{
    setObjectName(QStringLiteral("xpFilesFrame"));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    DocSplitter = new QSplitter(Qt::Horizontal, this);
    DocSplitter->setObjectName(QStringLiteral("DocSplitter"));
    DocSplitter->setChildrenCollapsible(false);
    root->addWidget(DocSplitter);

    pnlDoc = new QFrame(DocSplitter);
    pnlDoc->setObjectName(QStringLiteral("pnlDoc"));
    // Dragging the splitter resizes pnlDoc but not the frame, so the frame's own resizeEvent would
    // miss it.
    pnlDoc->installEventFilter(this);
    lbFiles = new QListWidget(pnlDoc);
    lbFiles->setObjectName(QStringLiteral("lbFiles"));
    lbFiles->setSelectionMode(QAbstractItemView::ExtendedSelection);

    ScanPanel = new QFrame(pnlDoc);
    ScanPanel->setObjectName(QStringLiteral("ScanPanel"));
    btnScan = new QPushButton(QStringLiteral("Сканировать"), ScanPanel);
    btnScan->setObjectName(QStringLiteral("btnScan"));
    Label40 = new QLabel(QStringLiteral("Сканер"), ScanPanel);
    Label40->setObjectName(QStringLiteral("Label40"));
    edtScanner = new QComboBox(ScanPanel);
    edtScanner->setObjectName(QStringLiteral("edtScanner"));
    edtScanner->setEditable(false);
    lbScanState = new QLabel(ScanPanel);
    lbScanState->setObjectName(QStringLiteral("lbScanState"));
    // The scanner has no behaviour: its panel never shows.
    ScanPanel->hide();

    ButtonPanel = new QFrame(pnlDoc);
    ButtonPanel->setObjectName(QStringLiteral("ButtonPanel"));
    btnAddFile = new QPushButton(QStringLiteral("Добавить"), ButtonPanel);
    btnAddFile->setObjectName(QStringLiteral("btnAddFile"));
    AppendMode = new QComboBox(ButtonPanel);
    AppendMode->setObjectName(QStringLiteral("AppendMode"));
    // The order counts: btnAddFileClick takes index 1 as adding a link.
    AppendMode->addItems({QStringLiteral("файл"), QStringLiteral("ссылку")});
    AppendMode->setCurrentIndex(0);
    btnDeleteFile = new QPushButton(QStringLiteral("Удалить"), ButtonPanel);
    btnDeleteFile->setObjectName(QStringLiteral("btnDeleteFile"));
    btnGetFile = new QPushButton(QStringLiteral("Получить"), ButtonPanel);
    btnGetFile->setObjectName(QStringLiteral("btnGetFile"));
    btnViewFile = new QPushButton(QStringLiteral("Просмотр"), ButtonPanel);
    btnViewFile->setObjectName(QStringLiteral("btnViewFile"));
    btnViewFile->setToolTip(QStringLiteral("Скачать и просмотреть"));
    // The sizes have to be set before SetCompactLayout, which computes positions from them:
    // AppendMode lands at 4 + 96 + 4 = 104.
    for (QWidget *w : std::initializer_list<QWidget *>{btnAddFile, AppendMode, btnDeleteFile, btnGetFile, btnViewFile})
        w->resize(96, 26);

    pnlDocImage = new QFrame(DocSplitter);
    pnlDocImage->setObjectName(QStringLiteral("pnlDocImage"));
    auto *imageLayout = new QVBoxLayout(pnlDocImage);
    imageLayout->setContentsMargins(0, 0, 0, 0);
    imgDoc = new QLabel(pnlDocImage);
    imgDoc->setObjectName(QStringLiteral("imgDoc"));
    imgDoc->setAlignment(Qt::AlignCenter);
    imgDoc->setScaledContents(false);
    imageLayout->addWidget(imgDoc);
    DocSplitter->setStretchFactor(1, 1);

    OpenDialog = new QFileDialog(this, QStringLiteral("Выберите файл"));
    OpenDialog->setObjectName(QStringLiteral("OpenDialog"));
    OpenDialog->setNameFilters(xp::filterToNameFilters(QStringLiteral("Все файлы (*.*)|*.*")));
    OpenDialog->setFileMode(QFileDialog::ExistingFiles);
    OpenDialog->setAcceptMode(QFileDialog::AcceptOpen);
    SaveDialog = new QFileDialog(this, QStringLiteral("Сохранение файла"));
    SaveDialog->setObjectName(QStringLiteral("SaveDialog"));
    SaveDialog->setNameFilters(xp::filterToNameFilters(QStringLiteral("Все файлы (*.*)|*.*")));
    SaveDialog->setAcceptMode(QFileDialog::AcceptSave);

    // Builds a slot without arguments, which fits both the clicked and the list signals. Only the
    // pointer in name is captured, so it has to be a string literal or something else that
    // outlives the connection.
    auto guarded = [this](const char *name, void (TxpFilesFrame::*handler)()) {
        return [this, name, handler] {
            xp::runGuarded(this, QLatin1String(name), QStringLiteral("files"), [this, handler] { (this->*handler)(); });
        };
    };
    connect(btnAddFile, &QPushButton::clicked, this, guarded("btnAddFileClick", &TxpFilesFrame::btnAddFileClick));
    connect(btnDeleteFile, &QPushButton::clicked, this,
            guarded("btnDeleteFileClick", &TxpFilesFrame::btnDeleteFileClick));
    connect(btnGetFile, &QPushButton::clicked, this, guarded("btnGetFileClick", &TxpFilesFrame::btnGetFileClick));
    connect(btnViewFile, &QPushButton::clicked, this, guarded("btnViewFileClick", &TxpFilesFrame::btnViewFileClick));
    connect(btnScan, &QPushButton::clicked, this, guarded("btnScanClick", &TxpFilesFrame::btnScanClick));
    connect(lbFiles, &QListWidget::itemDoubleClicked, this, guarded("lbFilesDblClick", &TxpFilesFrame::lbFilesDblClick));
    connect(lbFiles, &QListWidget::itemSelectionChanged, this, guarded("lbFilesClick", &TxpFilesFrame::lbFilesClick));

    // Comes last because it moves and anchors the widgets made above.
    SetCompactLayout(false);
}

// --- layout

void TxpFilesFrame::SetCompactLayout(bool Compact)
{
    // Set before the widgets move: a resize of pnlDoc on the way calls arrangeDocPanel, which
    // reads it.
    m_compact = Compact;
    if (Compact) {
        btnAddFile->move(4, 4);
        AppendMode->move(4, 34);
        btnDeleteFile->move(4, 64);
        btnGetFile->move(4, 94);
        btnViewFile->move(4, 124);
        for (QWidget *w : std::initializer_list<QWidget *>{btnAddFile, AppendMode, btnDeleteFile, btnGetFile, btnViewFile})
            xp::setAnchors(w, akLeft | akTop);
        xp::setAlign(ButtonPanel, alRight);
        xp::setAlign(pnlDoc, alBottom);
        DocSplitter->setOrientation(Qt::Vertical);
        // The list under the preview.
        DocSplitter->insertWidget(1, pnlDoc);
        // A frame 500 high gives 200 to the preview and 300 to the list; below 300 the preview's
        // share is 0 rather than negative.
        DocSplitter->setSizes({qMax(0, height() - 300), 300});
        // The column of buttons beside a few lines of the list.
        pnlDoc->setMinimumSize(104 + 80, 154);
    } else {
        btnAddFile->move(4, 4);
        AppendMode->move(btnAddFile->x() + btnAddFile->width() + 4, 6);
        btnDeleteFile->move(4, 34);
        for (QWidget *w : std::initializer_list<QWidget *>{btnAddFile, AppendMode, btnDeleteFile})
            xp::setAnchors(w, akLeft | akTop);
        // Their positions depend on the panel's width, so arrangeDocPanel sets them.
        for (QWidget *w : std::initializer_list<QWidget *>{btnGetFile, btnViewFile})
            xp::setAnchors(w, akRight | akTop);
        xp::setAlign(ButtonPanel, alBottom);
        xp::setAlign(pnlDoc, alLeft);
        DocSplitter->setOrientation(Qt::Horizontal);
        // Inserting a widget the splitter already holds just moves it, so switching layouts swaps
        // the two panes and keeps their contents.
        DocSplitter->insertWidget(0, pnlDoc);
        DocSplitter->setSizes({420, qMax(0, width() - 420)});
        // Both pairs of buttons apart, over a few lines of the list.
        pnlDoc->setMinimumSize(4 + 96 + 4 + 96 + 4 + 96 + 4, 66 + 80);
    }
    arrangeDocPanel();
}

// Places the list and the button panel by hand from the current size of pnlDoc. It keeps no state
// of its own and can be called at any time after buildUi.
void TxpFilesFrame::arrangeDocPanel()
{
    const int w = pnlDoc->width(), h = pnlDoc->height();
    if (m_compact) {
        // The column is 104 wide: a button of 96 with 4 on either side.
        ButtonPanel->setGeometry(qMax(0, w - 104), 0, 104, h);
        lbFiles->setGeometry(0, 0, qMax(0, w - 104), h);
    } else {
        ButtonPanel->setGeometry(0, qMax(0, h - 66), w, 66);
        lbFiles->setGeometry(0, 0, w, qMax(0, h - 66));
        const int bw = ButtonPanel->width();
        // Keeps the pair at the right edge: at a width of 420 the button starts at 420 - 4 - 96 =
        // 320.
        btnGetFile->move(bw - 4 - btnGetFile->width(), 4);
        btnViewFile->move(bw - 4 - btnViewFile->width(), 34);
    }
}

void TxpFilesFrame::resizeEvent(QResizeEvent *e)
{
    TEditFrame::resizeEvent(e);
    arrangeDocPanel();
}

// Reacts to the resize but doesn't consume it; the event goes on to the base class and to the
// panel.
bool TxpFilesFrame::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == pnlDoc && e->type() == QEvent::Resize)
        arrangeDocPanel();
    return TEditFrame::eventFilter(watched, e);
}

// --- folders and items

void TxpFilesFrame::SetConnection(TqdmConnection *Connection)
{
    // Paths belong to the connection they were added for, so they are dropped with it. Add the
    // folders after this call; the rows stay until Clear or LoadData.
    m_folders.clear();
    m_colours.clear();
    m_masks.clear();
    m_defaultFolder.clear();
    m_defaultIndex = -1;
    m_connection = Connection;
}

void TxpFilesFrame::AddFolder(const QString &Path, bool IsDefault, TColor Colour, int Options)
{
    // A folder that grants nothing is not stored at all. The three lists below grow together,
    // because an item's folder index is used in each of them.
    if (Path.isEmpty() || Options == 0)
        return;
    m_folders.append(Path);
    m_colours.push_back(Colour);
    m_masks.push_back(Options);
    // If several folders are marked as default, the last one added wins.
    if (IsDefault) {
        m_defaultFolder = Path;
        m_defaultIndex = int(m_folders.size()) - 1;
    }
}

void TxpFilesFrame::Clear()
{
    m_pending.clear();
    m_folders.clear();
    m_colours.clear();
    m_masks.clear();
    // A default folder left behind would take the next record's uploads.
    m_defaultFolder.clear();
    m_defaultIndex = -1;
    lbFiles->clear();
    // With the list empty, this sets the buttons for no selection and puts the add mode back to
    // files.
    SetEditable(true);
}

// A row that doesn't exist reads as 0, the same as a plain file of the first folder, so check the
// row before relying on the value.
int TxpFilesFrame::ItemValue(int Index) const
{
    const QListWidgetItem *item = lbFiles->item(Index);
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

// Joins the folder's rights with the link flag. In the rights, bit 1 allows deleting, 2 saving and
// 4 viewing.
int TxpFilesFrame::ItemOptions(int Index) const
{
    const int value = ItemValue(Index);
    const int folder = value & 0xFF;
    const int link = value & LinkFlag;
    // A waiting file has folder number 255. With fewer folders than that it matches none and gets
    // 15, so the user may still delete or view it.
    if (folder >= int(m_masks.size()))
        return 15 | link;
    return m_masks[size_t(folder)] | link;
}

QString TxpFilesFrame::FolderOf(int Index) const
{
    // Empty for a row out of range and for a file that still waits, which is how DeleteSelected
    // knows there is nothing to remove on the server.
    if (Index < 0 || Index >= m_pending.size() || !m_pending.at(Index).isEmpty())
        return QString();
    const int folder = ItemValue(Index) & 0xFF;
    return folder < m_folders.size() ? m_folders.at(folder) : QString();
}

QString TxpFilesFrame::pendingFile(int Index) const
{
    if (Index < 0 || Index >= m_pending.size() || m_pending.at(Index).isEmpty())
        return QString();
    // The stored folder ends with a separator, so plain joining gives the path: "/home/docs/" and
    // "act.pdf" make "/home/docs/act.pdf".
    return m_pending.at(Index) + lbFiles->item(Index)->text();
}

void TxpFilesFrame::addItem(const QString &Text, int Value, const QString &PendingFolder)
{
    auto *item = new QListWidgetItem(Text);
    item->setData(Qt::UserRole, Value);
    const int folder = Value & 0xFF;
    // The two standard colours mean no colour of its own, and such rows keep the list's
    // background. A folder number without an entry is left plain too.
    if (folder < int(m_colours.size()) && m_colours[size_t(folder)] != clWindow && m_colours[size_t(folder)] != clDefault)
        item->setBackground(xp::tcolorToQColor(m_colours[size_t(folder)], palette()));
    lbFiles->addItem(item);
    // Each row needs its entry here, an empty one for a file on the server, or the indexes of the
    // two lists drift apart.
    m_pending.append(PendingFolder);
}

// Compares the whole number as well as the name, so the same name in another folder is no match.
// Letter case is ignored: "Act.pdf" finds "ACT.PDF".
int TxpFilesFrame::findItem(int Value, const QString &Name) const
{
    for (int i = 0; i < lbFiles->count(); ++i)
        if (ItemValue(i) == Value && lbFiles->item(i)->text().compare(Name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QList<int> TxpFilesFrame::selectedRows() const
{
    // Rows come in ascending order, which DeleteSelected relies on when it walks them from the
    // end.
    QList<int> rows;
    for (int i = 0; i < lbFiles->count(); ++i)
        if (lbFiles->item(i)->isSelected())
            rows.append(i);
    return rows;
}

void TxpFilesFrame::fireChange()
{
    if (OnChange)
        OnChange(this);
}

void TxpFilesFrame::LoadData()
{
    try {
        // The pending list goes with the items, so that both stay aligned.
        lbFiles->clear();
        m_pending.clear();
        // The loop index becomes the folder number of the items, so it has to follow the order of
        // AddFolder.
        for (int i = 0; i < m_folders.size(); ++i) {
            TStringList names;
            m_connection->GetDirectoryListing(m_folders.at(i), names);
            for (int n = 0; n < names.Count(); ++n) {
                const QString name = names.Strings(n);
                const QString suffix = QLatin1String(LinkSuffix);
                // The link suffix is cut from the shown name and replaced by the flag. A file
                // called just like the suffix stays a plain file, as its link name would be empty.
                if (name.size() > suffix.size() && name.endsWith(suffix, Qt::CaseInsensitive))
                    addItem(name.left(name.size() - suffix.size()), i + LinkFlag, QString());
                else
                    addItem(name, i, QString());
            }
        }
        if (lbFiles->count() > 0) {
            lbFiles->clearSelection();
            lbFiles->setCurrentRow(0);
        }
    } catch (const std::exception &e) {
        // The error is logged and passed on to the caller; rows read before it stay in the list.
        filesLog()->LogException(this, e, QStringLiteral("loaddata"));
        throw;
    }
}

// --- uploads

bool TxpFilesFrame::uploadOne(const QString &LocalFile, const QString &Name)
{
    {
        // Opening the file for reading finds out early whether it can be read. The inner block
        // closes it again before the upload starts.
        QFile probe(LocalFile);
        if (!probe.open(QIODevice::ReadOnly)) {
            showWarning(QStringLiteral("Файл занят другим процессом."));
            return false;
        }
    }
    try {
        m_connection->UploadFile(LocalFile, ConcatPaths({m_defaultFolder, Name}), false, busyProgress());
        return true;
    } catch (const std::exception &e) {
        // A failed upload is reported here and becomes false, so UploadFiles can go on with the
        // next file.
        showErrorReport(QStringLiteral("Невозможно сохранить файл ") + quoted(Name) + QStringLiteral(".\r\n")
                        + messageOf(e));
        return false;
    }
}

void TxpFilesFrame::UploadFiles()
{
    const QStringList files = xp::runFileDialogFiles(*OpenDialog);
    if (files.isEmpty())
        return;
    TWaitCursor wait;
    bool added = false, processed = false;
    // Decides for the whole batch: files are sent to the server at once, or are only listed until
    // UploadPending.
    const bool haveDefault = m_defaultIndex >= 0 && !m_defaultFolder.isEmpty();
    // Without a default folder the items wait in no folder (255, never a link).
    const int value = haveDefault ? m_defaultIndex : 0xFF;
    for (const QString &file : files) {
        if (!CheckUploadFileSize(file))
            continue;
        // The owner's check is optional; when it is set and returns false, the file is skipped.
        if (OnCheckFile && !OnCheckFile(this, file))
            continue;
        const QFileInfo info(file);
        const QString name = info.fileName();
        // Looks only among items with the same number, so a waiting file is compared with other
        // waiting files.
        const int existing = findItem(value, name);
        if (existing >= 0
            && !confirmYesNo(QStringLiteral("Файл ") + quoted(name) + QStringLiteral(" существует на сервере. Перезаписать?")))
            continue;
        QString pendingFolder;
        if (haveDefault) {
            // A file that did not reach the store is not listed.
            if (!uploadOne(file, name))
                continue;
        } else {
            // Only the folder is kept, since the item's text holds the name. The check below
            // matters for a root folder, whose path already ends with a separator.
            pendingFolder = QDir::toNativeSeparators(info.absolutePath());
            if (!pendingFolder.endsWith(QDir::separator()))
                pendingFolder += QDir::separator();
        }
        processed = true;
        if (existing >= 0) {
            // The row stays where it is. For a waiting file this switches to the newly chosen
            // source.
            m_pending[existing] = pendingFolder;
        } else {
            addItem(name, value, pendingFolder);
            added = true;
        }
    }
    if (added) {
        lbFiles->clearSelection();
        lbFiles->setCurrentRow(lbFiles->count() - 1);
        lbFilesClick();
    }
    // Replacing a file adds no row but is still a change, so the owner is told by processed and
    // not by added.
    if (processed)
        fireChange();
}

// Sends the waiting files once the record has a default folder; without one it does nothing. The
// first failure is logged and passed on, and files sent before it stay on the server. Rows remain
// marked as waiting until LoadData rebuilds the list, so call that afterwards.
void TxpFilesFrame::UploadPending()
{
    try {
        if (m_defaultIndex < 0 || m_defaultFolder.isEmpty())
            return;
        for (int i = 0; i < lbFiles->count(); ++i) {
            const QString local = pendingFile(i);
            if (local.isEmpty())
                continue;
            m_connection->UploadFile(local, ConcatPaths({m_defaultFolder, lbFiles->item(i)->text()}), false,
                                     busyProgress());
        }
    } catch (const std::exception &e) {
        filesLog()->LogException(this, e, QStringLiteral("upload"));
        throw;
    }
}

void TxpFilesFrame::AddLink()
{
    if (!inputFieldsDialog())
        return;
    // A link lives in the default folder, which a record gets with its first save.
    if (m_defaultIndex < 0 || m_defaultFolder.isEmpty()) {
        showWarning(QStringLiteral("Ссылку можно добавить только после сохранения записи"));
        return;
    }
    // The fields come back in the order of the captions, the name first and then the location.
    // Reading them with value() gives an empty string if one is absent.
    QStringList values = {QString(), QString()};
    if (!inputFieldsDialog()(QStringLiteral("Добавление ссылки на ресурс"),
                             {QStringLiteral("Ресурс"), QStringLiteral("Размещение")}, values))
        return;
    const QString name = values.value(0).trimmed();
    const QString location = values.value(1).trimmed();
    if (name.isEmpty())
        return;
    TWaitCursor wait;
    const int existing = findItem(m_defaultIndex, name);
    if (existing >= 0
        && !confirmYesNo(QStringLiteral("Ресурс ") + quoted(name) + QStringLiteral(" существует на сервере. Перезаписать?")))
        return;
    // The server file gets the suffix and the list shows the bare name, just as LoadData would
    // list it.
    xpDataModule()->WriteServerLinkFile(m_defaultFolder, name, location, QLatin1String(LinkSuffix));
    if (existing < 0) {
        addItem(name, m_defaultIndex + LinkFlag, QString());
        lbFiles->clearSelection();
        lbFiles->setCurrentRow(lbFiles->count() - 1);
        lbFilesClick();
    }
    fireChange();
}

void TxpFilesFrame::DeleteSelected(bool Confirm)
{
    const QList<int> rows = selectedRows();
    if (rows.isEmpty())
        return;
    if (Confirm && !confirmYesNo(QStringLiteral("Удалить с сервера указанный файл(ы)?")))
        return;
    TWaitCursor wait;
    bool deleted = false;
    // What was removed before a removal failed is gone: the list and the owner hear of it.
    auto finish = [&] {
        if (lbFiles->count() > 0) {
            lbFiles->clearSelection();
            lbFiles->setCurrentRow(0);
        }
        // Called directly because an empty list has no row whose selection could bring the buttons
        // up to date.
        lbFilesClick();
        if (deleted)
            fireChange();
    };
    try {
        // Goes from the last row to the first, so that a removal doesn't shift the rows still to
        // come: of rows 1 and 3, taking out 3 leaves 1 in place.
        for (int k = int(rows.size()) - 1; k >= 0; --k) {
            const int i = rows.at(k);
            // A row whose folder doesn't allow deleting is passed over, and the rest of the
            // selection is still handled.
            if (!(ItemOptions(i) & 1))
                continue;
            const QString folder = FolderOf(i);
            if (!folder.isEmpty()) {
                QString name = lbFiles->item(i)->text();
                // The list hides the suffix, but the file on the server has it.
                if (IsLink(i))
                    name += QLatin1String(LinkSuffix);
                // The server comes first: if this throws, the row stays, as the file may still be
                // there.
                m_connection->RemoveFile(ConcatPaths({folder, name}));
            }
            // takeItem hands the item over to the caller, so it has to be deleted here.
            delete lbFiles->takeItem(i);
            m_pending.removeAt(i);
            deleted = true;
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

// --- downloads and viewing

bool TxpFilesFrame::downloadTo(int Index, const QString &Target)
{
    const QString name = lbFiles->item(Index)->text();
    {
        // Tests whether the target can be written before anything is transferred. Append mode
        // leaves the contents of an existing file alone, and a file that the test itself created
        // is removed again.
        QFile probe(Target);
        const bool existed = probe.exists();
        if (!probe.open(QIODevice::WriteOnly | QIODevice::Append)) {
            showWarning(QStringLiteral("Процесс с таким именем уже запущен."));
            return false;
        }
        probe.close();
        if (!existed)
            probe.remove();
    }
    try {
        // The result is passed on, and an exception is shown and becomes false. GetFiles goes on
        // with its next row either way, while ViewFile stops.
        return xpDataModule()->DownloadFile(ConcatPaths({FolderOf(Index), name}), Target, busyProgress());
    } catch (const std::exception &e) {
        showErrorReport(QStringLiteral("Невозможно сохранить файл ") + quoted(name) + QStringLiteral(".\r\n")
                        + messageOf(e));
        return false;
    }
}

void TxpFilesFrame::GetFiles()
{
    const QList<int> rows = selectedRows();
    if (rows.isEmpty())
        return;
    // One selected row asks for a file name, several ask for a folder. Just one of the two strings
    // is filled, and the loop below tells the cases apart by whether single is empty.
    QString single, folder;
    if (rows.size() == 1) {
        SaveDialog->selectFile(xp::safeLocalFileName(lbFiles->item(rows.first())->text()));
        single = xp::runFileDialog(*SaveDialog);
        if (single.isEmpty())
            return;
    } else {
        QFileDialog pick(this, QStringLiteral("Выберите каталог"));
        pick.setFileMode(QFileDialog::Directory);
        pick.setOption(QFileDialog::ShowDirsOnly, true);
        folder = xp::runFileDialog(pick);
        if (folder.isEmpty())
            return;
    }
    TWaitCursor wait;
    for (int i : rows) {
        // Left out are rows without the right to save, links, which have no contents to save, and
        // waiting files, which are still on this computer.
        if (!(ItemOptions(i) & 2) || IsLink(i) || !m_pending.value(i).isEmpty())
            continue;
        QString target = single;
        if (target.isEmpty()) {
            const QString name = xp::safeLocalFileName(lbFiles->item(i)->text());
            // In a batch, a name that can't be used locally is skipped without stopping the
            // others.
            if (name.isEmpty())
                continue;
            target = QDir(folder).filePath(name);
        }
        if (QFileInfo::exists(target)
            && !confirmYesNo(QStringLiteral("Файл ") + quoted(target) + QStringLiteral(" существует. Перезаписать?")))
            continue;
        downloadTo(i, target);
    }
}

// Fills the stream from the local file of a waiting row, or else from the server. An unreadable
// local file throws, whereas a download that reports failure returns false.
bool TxpFilesFrame::loadPicture(int Index, TStream &Stream, bool WithProgress)
{
    const QString local = pendingFile(Index);
    if (!local.isEmpty()) {
        QFile f(local);
        if (!f.open(QIODevice::ReadOnly))
            throw EFOpenError(QStringLiteral("Cannot open file \"%1\"").arg(local));
        const QByteArray bytes = f.readAll();
        Stream.WriteBuffer(bytes.constData(), bytes.size());
    } else if (!xpDataModule()->DownloadFileToStream(ConcatPaths({FolderOf(Index), lbFiles->item(Index)->text()}), Stream,
                                                    WithProgress ? busyProgress() : TOnProgress())) {
        return false;
    }
    // Writing leaves the position at the end, so without this a reader would get nothing.
    Stream.SetPosition(0);
    return true;
}

void TxpFilesFrame::openTarget(const QString &Target)
{
    // Trimmed before the program check, since a space after "run.exe" would make the suffix "exe "
    // and the check would miss it.
    const QString target = Target.trimmed();
    if (target.isEmpty())
        return;
    // Typed by any user: a program is started only when the user says so.
    if (isProgram(target)
        && !confirmYesNo(QStringLiteral("Ресурс ") + quoted(target) + QStringLiteral(" является программой. Запустить?")))
        return;
    xp::openDocument(target);
}

void TxpFilesFrame::ViewFile()
{
    try {
        const int i = lbFiles->currentRow();
        // With extended selection the current row can be unselected, for instance after
        // Ctrl+click, so both are checked.
        if (i < 0 || !lbFiles->item(i)->isSelected() || !(ItemOptions(i) & 4))
            return;
        const QString name = lbFiles->item(i)->text();
        if (IsLink(i)) {
            QString target;
            xpDataModule()->ReadServerLinkTarget(target, FolderOf(i), name + QLatin1String(LinkSuffix));
            openTarget(target);
            return;
        }
        // Pictures go from memory to the image form, with no file written and no outside
        // application needed.
        if (isPicture(name, true)) {
            TMemoryStream stream;
            if (loadPicture(i, stream, true) && imageFormDialog())
                imageFormDialog()(name, stream, window());
            return;
        }
        // Asked before the download, so that a file nothing can open isn't fetched in vain.
        if (!xp::hasAssociation(QFileInfo(name).suffix())) {
            showWarning(QStringLiteral("Файлу ") + quoted(name)
                        + QStringLiteral(" не сопоставлено ни одно приложение. Открытие невозможно."));
            return;
        }
        // A waiting file is opened where it lies; there is no server copy to fetch.
        QString local = pendingFile(i);
        if (local.isEmpty()) {
            // A file of this view's own: a copy an earlier view left never
            // stands in for one the server lacks.
            local = NewViewFilePath(xp::safeLocalFileName(name));
            // Ends quietly here, because downloadTo has already shown its own message.
            if (local.isEmpty() || !downloadTo(i, local))
                return;
        }
        xp::openDocument(local);
    } catch (const std::exception &e) {
        filesLog()->LogException(this, e, QStringLiteral("viewfile"));
        throw;
    }
}

// --- state

void TxpFilesFrame::lbFilesClick()
{
    try {
        // Cleared first, so that no earlier picture stays beside a row that has none or fails to
        // load.
        imgDoc->clear();
        const int i = lbFiles->currentRow();
        if (i < 0 || !lbFiles->item(i)->isSelected()) {
            btnDeleteFile->setEnabled(false);
            btnGetFile->setEnabled(false);
            btnViewFile->setEnabled(false);
            return;
        }
        const int mask = ItemOptions(i);
        // Deleting needs the form to be editable, the frame not to be read-only and the folder to
        // allow it; saving and viewing depend on the row alone.
        btnDeleteFile->setEnabled(m_editable && !ReadOnly() && (mask & 1));
        btnGetFile->setEnabled((mask & 2) && !IsLink(i));
        btnViewFile->setEnabled((mask & 4) != 0);
        // isHidden asks whether the widget itself was hidden, so the preview is also loaded while
        // the form is not on screen yet. The picture is fetched without a progress indicator here,
        // as this runs on each selection change.
        if ((mask & 4) && !pnlDocImage->isHidden() && !imgDoc->isHidden() && !IsLink(i)
            && isPicture(lbFiles->item(i)->text(), false)) {
            TMemoryStream stream;
            loadPicture(i, stream, false);
            QByteArray bytes(int(stream.Size()), Qt::Uninitialized);
            stream.ReadBuffer(bytes.data(), bytes.size());
            QPixmap picture;
            // Data that is no picture leaves the preview empty. The size is raised to at least 1
            // by 1, because scaling to an empty size would give a null pixmap.
            if (picture.loadFromData(bytes))
                imgDoc->setPixmap(picture.scaled(imgDoc->size().expandedTo(QSize(1, 1)), Qt::KeepAspectRatio,
                                                 Qt::SmoothTransformation));
        }
    } catch (const std::exception &e) {
        filesLog()->LogException(this, e, QStringLiteral("FilesClick"));
        throw;
    }
}

void TxpFilesFrame::SetEditable(bool Value)
{
    // Stored before lbFilesClick is called below, which reads it for the delete button.
    m_editable = Value;
    const bool canAdd = Value && !ReadOnly();
    btnAddFile->setEnabled(canAdd);
    btnScan->setEnabled(canAdd);
    lbFilesClick();
    AppendMode->setVisible((m_options & 8) != 0);
    AppendMode->setEnabled(canAdd);
    AppendMode->setCurrentIndex(0);
    if (lbFiles->count() > 0 && lbFiles->currentRow() < 0)
        lbFiles->setCurrentRow(0);
}

void TxpFilesFrame::SetOptions(quint8 Bits)
{
    m_options = Bits;
    AppendMode->setVisible((Bits & 8) != 0);
    AppendMode->setCurrentIndex(0);
    ScanPanel->hide();
    // The later test wins: with both bits set, as in 5, the preview is shown. With neither, it
    // stays as it was.
    if (Bits & 4)
        pnlDocImage->hide();
    if (Bits & 1)
        pnlDocImage->show();
}

void TxpFilesFrame::ReadOnlyChanged(bool ReadOnly)
{
    btnScan->setEnabled(!ReadOnly);
    btnAddFile->setEnabled(!ReadOnly);
    btnDeleteFile->setEnabled(!ReadOnly);
}

// --- handlers

void TxpFilesFrame::btnAddFileClick()
{
    if (AppendMode->currentIndex() == 1)
        AddLink();
    else
        UploadFiles();
}

void TxpFilesFrame::btnDeleteFileClick()
{
    DeleteSelected(true);
}

void TxpFilesFrame::btnGetFileClick()
{
    GetFiles();
}

void TxpFilesFrame::btnViewFileClick()
{
    ViewFile();
}

void TxpFilesFrame::lbFilesDblClick()
{
    // Follows the button's state, so a double click obeys the same rights as the button.
    if (btnViewFile->isEnabled())
        ViewFile();
}

void TxpFilesFrame::btnScanClick()
{
}
