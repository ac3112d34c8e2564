#include "MetaCourseResourceEditFormUnit.h"

#include "AdvGlowButton.h"
#include "Field.h"
#include "Format.h"
#include "MetaCourseResources.h"
#include "RecordSaveRollback.h"
#include "KitResourceForm.h"
#include "SqlText.h"
#include "xpUtilUnit.h"
#include "TextUtils.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "science/MethodicalSelectorUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"
#include "xpMessageUnit.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// umk_links.link_type of a resource type: link 1, file 0, room 3.
const char *const ResourceLinkTypeSql =
    "CASE rs.res_type WHEN 0 THEN 1 WHEN 1 THEN 0 WHEN 2 THEN 3 ELSE rs.res_type END";
// The room of a methodical resource is kept as text in its url.
const char *const ResourceRoomSql = "CASE WHEN rs.res_type = 2 THEN rs.url::integer END";

QString resourceSql(const char *Text)
{
    return QString::fromUtf8(Text)
        .replace(QStringLiteral("$LT"), QString::fromLatin1(ResourceLinkTypeSql))
        .replace(QStringLiteral("$ROOM"), QString::fromLatin1(ResourceRoomSql));
}

QLabel *resourceRow(QGridLayout *Grid, int &Row, const QString &Caption, QWidget *Editor, QWidget *Extra = nullptr)
{
    auto *label = new QLabel(Caption, Editor->parentWidget());
    label->setBuddy(Editor);
    Grid->addWidget(label, Row, 0);
    if (Extra) {
        auto *box = new QHBoxLayout;
        box->addWidget(Editor, 1);
        box->addWidget(Extra);
        Grid->addLayout(box, Row, 1);
    } else {
        Grid->addWidget(Editor, Row, 1);
    }
    ++Row;
    return label;
}

TAdvGlowButton *resourceEllipsis(QWidget *Parent, const char *Name)
{
    auto *b = new TAdvGlowButton(Parent);
    b->setObjectName(QString::fromLatin1(Name));
    b->setText(QStringLiteral("..."));
    b->setAutoDefault(false);
    return b;
}

} // namespace

TMetaCourseResourceEditForm::TMetaCourseResourceEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

void TMetaCourseResourceEditForm::buildUi()
{
    setObjectName(QStringLiteral("MetaCourseResourceEditForm"));
    setWindowTitle(QStringLiteral("Ресурс"));
    Table->SetTableName(QStringLiteral("meta_course_resources"));
    Table->KeyField = QStringLiteral("mcrid");
    TableName = QStringLiteral("meta_course_resources");

    auto *root = new QVBoxLayout(ClientPanel);
    auto *head = new QGridLayout;
    int row = 0;
    cxType = new TcxComboBox(ClientPanel);
    cxType->setObjectName(QStringLiteral("cxType"));
    cxType->setStyle(TComboBoxStyle::csDropDownList);
    cxType->addItems({QStringLiteral("Ссылка"), QStringLiteral("Файл"), QStringLiteral("Методический материал"),
                      QStringLiteral("Печатное издание")});
    cxType->setEnabled(false);
    cxType->loaded();
    resourceRow(head, row, QStringLiteral("Тип"), cxType);
    cxShared = new TcxDBCheckBox(ClientPanel);
    cxShared->setObjectName(QStringLiteral("cxShared"));
    cxShared->setText(QStringLiteral("Общий ресурс"));
    cxShared->SetDataSource(DataSource);
    cxShared->SetDataField(QStringLiteral("shared"));
    head->addWidget(cxShared, row++, 1);
    cxStatus = new TcxComboBox(ClientPanel);
    cxStatus->setObjectName(QStringLiteral("cxStatus"));
    cxStatus->setStyle(TComboBoxStyle::csDropDownList);
    cxStatus->loaded();
    m_statusLabel = resourceRow(head, row, QStringLiteral("Статус"), cxStatus);
    cxSubsection = new TcxComboBox(ClientPanel);
    cxSubsection->setObjectName(QStringLiteral("cxSubsection"));
    cxSubsection->setStyle(TComboBoxStyle::csDropDown);
    cxSubsection->loaded();
    resourceRow(head, row, QStringLiteral("Раздел"), cxSubsection);
    root->addLayout(head);

    auto panel = [this, root](const char *Name) {
        auto *p = new QWidget(ClientPanel);
        p->setObjectName(QString::fromLatin1(Name));
        auto *g = new QGridLayout(p);
        g->setContentsMargins(0, 0, 0, 0);
        root->addWidget(p);
        return std::make_pair(p, g);
    };
    auto bound = [this](QWidget *Parent, const char *Name, const QString &Field) {
        auto *e = new TcxDBTextEdit(Parent);
        e->setObjectName(QString::fromLatin1(Name));
        e->SetDataSource(DataSource);
        e->SetDataField(Field);
        return e;
    };
    {
        auto [p, g] = panel("pFile");
        pFile = p;
        int r = 0;
        cxFileName = bound(p, "cxFileName", QStringLiteral("title"));
        cxFileName->SetReadOnly(true);
        sbFileSelect = resourceEllipsis(p, "sbFileSelect");
        sbFileSelect->setEnabled(false);
        resourceRow(g, r, QStringLiteral("Имя файла"), cxFileName, sbFileSelect);
    }
    {
        auto [p, g] = panel("pUrl");
        pUrl = p;
        int r = 0;
        cxUrl = bound(p, "cxUrl", QStringLiteral("title"));
        cxUrl->SetReadOnly(true);
        resourceRow(g, r, QStringLiteral("Ссылка"), cxUrl);
    }
    {
        auto [p, g] = panel("pMethod");
        pMethod = p;
        int r = 0;
        cxMethodFileName = bound(p, "cxMethodFileName", QStringLiteral("title"));
        cxMethodFileName->SetReadOnly(true);
        sbMethodFileSelect = resourceEllipsis(p, "sbMethodFileSelect");
        sbMethodFileSelect->setEnabled(false);
        resourceRow(g, r, QStringLiteral("Методический материал"), cxMethodFileName, sbMethodFileSelect);
    }
    {
        auto [p, g] = panel("pText");
        pText = p;
        int r = 0;
        cxTextTile = bound(p, "cxTextTile", QStringLiteral("title"));
        cxTextTile->SetReadOnly(true);
        resourceRow(g, r, QStringLiteral("Название"), cxTextTile);
        cxText = new TcxMemo(p);
        cxText->setObjectName(QStringLiteral("cxText"));
        cxText->setReadOnly(true);
        resourceRow(g, r, QStringLiteral("Текст"), cxText);
        // Never shown: a printed edition is described, not typed in.
        p->setVisible(false);
    }
    {
        auto [p, g] = panel("pDescript");
        pDescript = p;
        int r = 0;
        cxDescript = new TcxMemo(p);
        cxDescript->setObjectName(QStringLiteral("cxDescript"));
        sbDescriptClear = resourceEllipsis(p, "sbDescriptClear");
        sbDescriptClear->setToolTip(QStringLiteral("Заполнить значением из головной дисциплины"));
        sbDescriptClear->setVisible(false);
        resourceRow(g, r, QStringLiteral("Библиографическое описание"), cxDescript, sbDescriptClear);
        cxCode = bound(p, "cxCode", QStringLiteral("code"));
        cxCode->SetReadOnly(true);
        resourceRow(g, r, QStringLiteral("Международный стандартный номер\r\n(ISBN, ISSN, DOI и др.)"), cxCode);
    }
    root->addStretch(1);

    auto change = [this] {
        Guard(QStringLiteral("cxTypecxComboBoxPropertiesChange"), [this] { cxTypecxComboBoxPropertiesChange(); });
    };
    connect(cxType, qOverload<int>(&QComboBox::currentIndexChanged), this, change);
    connect(cxStatus, qOverload<int>(&QComboBox::currentIndexChanged), this, change);
    connect(sbFileSelect, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("sbFileSelectClick"), [this] { sbFileSelectClick(); }); });
    connect(sbMethodFileSelect, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("sbMethodFileSelectClick"), [this] { sbMethodFileSelectClick(); }); });
    connect(sbDescriptClear, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("sbDescriptClearClick"), [this] { sbDescriptClearClick(); }); });
    connect(cxDescript, &QPlainTextEdit::textChanged, this, [this] {
        if (!IsUpdating())
            MarkModified();
    });
    connect(cxSubsection, &QComboBox::currentTextChanged, this, [this] {
        if (!IsUpdating())
            MarkModified();
    });
}

void TMetaCourseResourceEditForm::SetupForUmkLinks()
{
    m_umkLinks = true;
    TableName = QStringLiteral("umk_links");
    Table->SetTableName(QStringLiteral("umk_links"));
    Table->KeyField = QStringLiteral("id");
    cxShared->SetDataField(QString());
    cxShared->SetDataSource(nullptr);
    cxShared->setVisible(false);
    cxStatus->setVisible(false);
    m_statusLabel->setVisible(false);
    for (TcxDBTextEdit *e : {cxFileName, cxUrl, cxTextTile, cxMethodFileName})
        e->SetDataField(QStringLiteral("link"));
}

int TMetaCourseResourceEditForm::GetResourceMetaCourse(int OwnerType, int OwnerId)
{
    if (OwnerType == 0)
        return OwnerId;
    if (OwnerType != 1)
        return 0;
    QString text;
    dataModule().GetStringFromSQL(text, xp::format(QStringLiteral("SELECT meta_course FROM courses WHERE cid = %d"),
                                                   {OwnerId}));
    return xp::strToIntDef(text.trimmed(), 0);
}

int TMetaCourseResourceEditForm::FieldInt(const QString &Name) const
{
    TField *f = Table->Active() ? Table->FindField(Name) : nullptr;
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

QString TMetaCourseResourceEditForm::FieldText(const QString &Name) const
{
    TField *f = Table->Active() ? Table->FindField(Name) : nullptr;
    return f && !f->IsNull() ? f->AsString() : QString();
}

QString TMetaCourseResourceEditForm::TitleText() const
{
    return FieldText(m_umkLinks ? QStringLiteral("link") : QStringLiteral("title"));
}

void TMetaCourseResourceEditForm::ShowTypePanels()
{
    if (cxType->currentIndex() >= 0)
        ResourceType = cxType->currentIndex();
    pFile->setVisible(false);
    pUrl->setVisible(false);
    pText->setVisible(false);
    pMethod->setVisible(false);
    if (ResourceType == 0)
        pUrl->setVisible(true);
    else if (ResourceType == 1)
        pFile->setVisible(true);
    else if (ResourceType == 2)
        pMethod->setVisible(true);
}

void TMetaCourseResourceEditForm::cxTypecxComboBoxPropertiesChange()
{
    ShowTypePanels();
}

void TMetaCourseResourceEditForm::FormShow()
{
    TxpEditForm::FormShow();
    {
        const QSignalBlocker block(cxType);
        cxType->setCurrentIndex(ResourceType);
    }
    ShowTypePanels();
    if (IsNewRecord()) {
        cxType->setEnabled(true);
        sbFileSelect->setEnabled(true);
        sbMethodFileSelect->setEnabled(true);
        cxUrl->SetReadOnly(false);
        cxTextTile->SetReadOnly(false);
        cxMethodFileName->SetReadOnly(false);
        cxText->setReadOnly(false);
    }
    if (OwnerType != 0) {
        cxShared->setEnabled(MetaCourseId > 0);
        cxStatus->setEnabled(false);
        cxSubsection->setEnabled(false);
        sbDescriptClear->setVisible(false);
    }
    if (!cxStatus->isHidden()) {
        const QSignalBlocker block(cxStatus);
        dataModule().FillComboFromSQL(cxStatus, QStringLiteral("SELECT id, title FROM statuses WHERE id IN (2, 5) ORDER BY sort "),
                                      false, false);
        if (IsNewRecord())
            cxStatus->setCurrentIndex(cxStatus->count() > 0 ? 0 : -1);
        else
            SelectComboByKey(cxStatus, FieldInt(QStringLiteral("status")));
    }
}

void TMetaCourseResourceEditForm::LoadSubsections()
{
    QString sql;
    QString current;
    if (!m_umkLinks) {
        sql = xp::format(QStringLiteral("SELECT DISTINCT 0 AS id, subsection FROM meta_course_resources \r\n"
                                        "WHERE mcid = %0:d AND res_section = %1:d AND trim(coalesce(subsection, '')) <> '' \r\n"
                                        "ORDER BY subsection"),
                         {MetaCourseId, ResSection});
        current = FieldText(QStringLiteral("subsection"));
    } else {
        sql = xp::format(QStringLiteral("SELECT DISTINCT 0 AS id, l.razdel FROM umk_links l \r\n"
                                        "JOIN umk_links t ON t.umk = l.umk AND t.umk_subtype = l.umk_subtype \r\n"
                                        "WHERE t.id = %0:d AND trim(coalesce(l.razdel, '')) <> '' ORDER BY l.razdel"),
                         {xp::varToInt64(ID)});
        current = FieldText(QStringLiteral("razdel"));
    }
    BeginUpdate();
    dataModule().FillComboFromSQL(cxSubsection, sql, false, false);
    cxSubsection->setEditText(current);
    EndUpdate();
}

void TMetaCourseResourceEditForm::NewData()
{
    TxpEditForm::NewData();
    ResourceType = 1;
    {
        const QSignalBlocker block(cxType);
        cxType->setCurrentIndex(ResourceType);
    }
    ShowTypePanels();
    cxStatus->setCurrentIndex(cxStatus->count() > 0 ? 0 : -1);
    LoadSubsections();
}

void TMetaCourseResourceEditForm::LoadData()
{
    TxpEditForm::LoadData();
    BeginUpdate();
    if (!m_umkLinks) {
        QString type;
        dataModule().GetStringFromSQL(type, xp::format(QStringLiteral("SELECT res_type FROM resources WHERE resid = %d"),
                                                       {FieldInt(QStringLiteral("resid"))}));
        if (!type.isEmpty())
            ResourceType = xp::strToIntDef(type, ResourceType);
    }
    {
        const QSignalBlocker block(cxType);
        cxType->setCurrentIndex(ResourceType);
    }
    ShowTypePanels();
    if (!cxStatus->isHidden())
        SelectComboByKey(cxStatus, FieldInt(QStringLiteral("status")));
    QString descript;
    if (!m_umkLinks) {
        descript = FieldText(QStringLiteral("descript"));
        if (OwnerType != 0) {
            QString own;
            dataModule().GetStringFromSQL(
                own, xp::format(QStringLiteral("SELECT descript FROM meta_course_resource_links \r\n"
                                               "WHERE mcrid = %0:d AND owner_type = %1:d AND owner_id = %2:d"),
                                {xp::varToInt64(ID), OwnerType, OwnerId}));
            if (!own.isEmpty())
                descript = own;
        }
    } else {
        descript = FieldText(QStringLiteral("description"));
    }
    cxDescript->setPlainText(descript);
    EndUpdate();
    LoadSubsections();
    if (!cxShared->isHidden())
        m_loadedShared = FieldInt(QStringLiteral("shared"));
}

void TMetaCourseResourceEditForm::sbFileSelectClick()
{
    QFileDialog odFile(this);
    odFile.setObjectName(QStringLiteral("odFile"));
    odFile.setFileMode(QFileDialog::ExistingFile);
    const QString path = xp::runFileDialog(odFile);
    if (path.isEmpty())
        return;
    SelectedFile = path;
    if (cxFileName->Field() && (Table->State() == dsEdit || Table->State() == dsInsert))
        cxFileName->Field()->SetAsString(QFileInfo(path).fileName());
    MarkModified();
}

void TMetaCourseResourceEditForm::sbMethodFileSelectClick()
{
    qint32 id = 0;
    QString name;
    if (!SelectMethodicalFile(id, name))
        return;
    if (cxMethodFileName->Field() && (Table->State() == dsEdit || Table->State() == dsInsert))
        cxMethodFileName->Field()->SetAsString(name);
    MethodicalRoomId = id;
    cxMethodFileName->setProperty("Tag", id);
    cxDescript->setPlainText(name);
    MarkModified();
}

void TMetaCourseResourceEditForm::sbDescriptClearClick()
{
    QString text;
    dataModule().GetStringFromSQL(
        text, xp::format(QStringLiteral("SELECT r.descript FROM meta_course_resources r \r\n"
                                        "JOIN meta_course_resource_links l ON l.mcrid = r.mcrid WHERE l.mcrlid = %d"),
                         {LinkId}));
    cxDescript->setPlainText(text);
}

bool TMetaCourseResourceEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    if (!m_umkLinks && TitleText().isEmpty()) {
        const char *message = ResourceType == 0   ? "Укажите ссылку"
                              : ResourceType == 1 ? "Выберите имя файла"
                              : ResourceType == 2 ? "Выберите методический материал"
                                                  : nullptr;
        if (message) {
            ShowInformation(QString::fromUtf8(message));
            return false;
        }
    }
    if (OwnerType != 0 && !cxShared->isHidden() && m_loadedShared == 0 && FieldInt(QStringLiteral("shared")) == 1) {
        if (!ConfirmYesNo(QStringLiteral("Признак «Общий ресурс» сделает данный материал доступным для отображения во "
                                         "всех дисциплинах рпд головной дисциплины. Продолжить?"))) {
            if (TField *f = Table->FindField(QStringLiteral("shared")))
                f->SetAsInteger(0);
            return false;
        }
    }
    Accepted = true;
    return true;
}

bool TMetaCourseResourceEditForm::SaveResourceRecord()
{
    if (Table->State() != dsEdit && Table->State() != dsInsert)
        Table->Edit();
    Table->FieldByName(QStringLiteral("descript"))->SetAsString(cxDescript->toPlainText());
    if (IsNewRecord()) {
        int resid = 0;
        switch (ResourceType) {
        case 0:
            resid = GetOrAddUrlResource(cxUrl->text());
            break;
        case 1:
            resid = GetFileResourceId(SelectedFile);
            break;
        case 2:
            resid = AddMethodicalRoomResource(MethodicalRoomId);
            break;
        default:
            resid = GetOrAddTextResource(cxText->toPlainText());
            break;
        }
        if (resid < 1) {
            ShowInformation(QStringLiteral("Не удалось сохранить ресурс"));
            Accepted = false;
            LastSaveOK = false;
            return false;
        }
        Table->FieldByName(QStringLiteral("resid"))->SetAsInteger(resid);
        if (ResourceType == 1)
            Table->FieldByName(QStringLiteral("title"))->SetAsString(QFileInfo(SelectedFile).fileName());
    }
    Table->FieldByName(QStringLiteral("mcid"))->SetAsInteger(MetaCourseId);
    Table->FieldByName(QStringLiteral("res_section"))->SetAsInteger(ResSection);
    Table->FieldByName(QStringLiteral("status"))->SetAsInteger(int(GetSelectedKey(cxStatus, 0)));
    TxpEditForm::SaveData();
    return true;
}

void TMetaCourseResourceEditForm::SaveDisciplineLink()
{
    TxpDataModule &dm = dataModule();
    const QString text = cxDescript->toPlainText();
    if (IsNewRecord()) {
        if (!SaveResourceRecord())
            return;
        QString key;
        dm.GetStringFromSQL(key, xp::format(QStringLiteral("INSERT INTO meta_course_resource_links (mcrid, owner_type, "
                                                           "owner_id, descript) \r\nVALUES (%0:d, %1:d, %2:d, %3:s) \r\n"
                                                           "RETURNING mcrlid; "),
                                            {xp::varToInt64(ID), OwnerType, OwnerId, SqlStringLiteral(text)}));
        LinkId = xp::strToIntDef(key.trimmed(), 0);
    } else {
        // Back at the meta-course's text the link follows it again.
        dm.ExecuteSQL(xp::format(QStringLiteral("UPDATE meta_course_resource_links l SET descript = \r\n"
                                                "  CASE WHEN r.descript IS NOT DISTINCT FROM %1:s THEN NULL ELSE %1:s END \r\n"
                                                "FROM meta_course_resources r \r\n"
                                                "WHERE l.mcrlid = %0:d AND r.mcrid = l.mcrid; "),
                                 {LinkId, SqlStringLiteral(text)}));
        Accepted = true;
        Modified = false;
    }
    const QString link = QString::number(LinkId);
    TxpTransaction::RunBatch(
        dm, {resourceSql("UPDATE umk_links u SET umk_subtype = r.res_section, link = r.title, \r\n"
                         "  description = coalesce(l.descript, r.descript), link_type = $LT, \r\n"
                         "  razdel = coalesce(l.subsection, r.subsection), code = r.code \r\n"
                         "FROM meta_course_resource_links l JOIN meta_course_resources r ON r.mcrid = l.mcrid \r\n"
                         "JOIN resources rs ON rs.resid = r.resid \r\n"
                         "WHERE l.mcrlid = %1 AND u.mcrlid = l.mcrlid AND r.status = 2")
                 .arg(link),
             resourceSql("INSERT INTO umk_links (umk, umk_subtype, link, description, link_type, razdel, code, mcrlid, "
                         "resid, mrid) \r\n"
                         "SELECT k.id, r.res_section, r.title, coalesce(l.descript, r.descript), $LT, \r\n"
                         "  coalesce(l.subsection, r.subsection), r.code, l.mcrlid, r.resid, $ROOM \r\n"
                         "FROM meta_course_resource_links l JOIN meta_course_resources r ON r.mcrid = l.mcrid \r\n"
                         "JOIN resources rs ON rs.resid = r.resid JOIN umk k ON k.cid = l.owner_id \r\n"
                         "WHERE l.mcrlid = %1 AND l.owner_type = 1 AND r.status = 2 \r\n"
                         "  AND NOT EXISTS (SELECT 1 FROM umk_links x WHERE x.mcrlid = l.mcrlid)")
                 .arg(link),
             QStringLiteral("DELETE FROM umk_links u USING meta_course_resource_links l \r\n"
                            "JOIN meta_course_resources r ON r.mcrid = l.mcrid \r\n"
                            "WHERE l.mcrlid = %1 AND u.mcrlid = l.mcrlid AND r.status IS DISTINCT FROM 2")
                 .arg(link)});
}

void TMetaCourseResourceEditForm::SaveUmkLink()
{
    TxpDataModule &dm = dataModule();
    const QString text = cxDescript->toPlainText();
    if (IsNewRecord()) {
        if (!SaveResourceRecord())
            return;
        dm.ExecuteSQL(xp::format(resourceSql(
                          "WITH kit AS (SELECT k.id AS umk, k.cid, c.meta_course AS mcid FROM umk k \r\n"
                          "  JOIN courses c ON c.cid = k.cid WHERE k.id = %0:d), \r\n"
                          "src AS (SELECT * FROM meta_course_resources WHERE mcrid = %1:d), \r\n"
                          "copied AS (INSERT INTO meta_course_resources (resid, title, descript, subsection, code, mcid, "
                          "res_section, shared, status) \r\n"
                          "  SELECT s.resid, s.title, s.descript, s.subsection, s.code, kit.mcid, %2:d, 0, 2 FROM src s, kit \r\n"
                          "  WHERE kit.mcid IS DISTINCT FROM s.mcid RETURNING mcrid), \r\n"
                          "res AS (SELECT mcrid FROM copied UNION ALL \r\n"
                          "  SELECT s.mcrid FROM src s, kit WHERE kit.mcid IS NOT DISTINCT FROM s.mcid), \r\n"
                          "link AS (INSERT INTO meta_course_resource_links (mcrid, owner_type, owner_id) \r\n"
                          "  SELECT res.mcrid, 1, kit.cid FROM res, kit RETURNING mcrlid) \r\n"
                          "INSERT INTO umk_links (umk, umk_subtype, link, description, link_type, razdel, code, mcrlid, "
                          "resid, mrid) \r\n"
                          "SELECT kit.umk, %2:d, s.title, s.descript, CASE WHEN rs.res_type = 2 THEN 0 ELSE rs.res_type END, \r\n"
                          "  s.subsection, s.code, link.mcrlid, s.resid, $ROOM \r\n"
                          "FROM kit, link, src s JOIN resources rs ON rs.resid = s.resid; "),
                                 {OwnerId, xp::varToInt64(ID), ResSection}));
        return;
    }
    Accepted = true;
    TxpEditForm::SaveData();
    // A kit row names its resource through the link it mirrors (or -mcrid).
    dm.ExecuteSQL(xp::format(QStringLiteral("UPDATE umk_links u SET description = %1:s, code = \r\n"
                                            "  (SELECT r.code FROM meta_course_resources r \r\n"
                                            "   LEFT JOIN meta_course_resource_links l ON l.mcrlid = u.mcrlid \r\n"
                                            "   WHERE r.mcrid = CASE WHEN u.mcrlid < 0 THEN -u.mcrlid ELSE l.mcrid END) \r\n"
                                            "WHERE u.id = %0:d; "),
                             {xp::varToInt64(ID), SqlStringLiteral(text)}));
}

void TMetaCourseResourceEditForm::SaveData()
{
    const QString subsection = cxSubsection->currentText().trimmed();
    if (Table->Active() && Table->State() != dsEdit && Table->State() != dsInsert)
        Table->Edit();
    if (TField *f = Table->FindField(m_umkLinks ? QStringLiteral("razdel") : QStringLiteral("subsection"))) {
        if (subsection.isEmpty())
            f->Clear();
        else
            f->SetAsString(subsection);
    }
    const int shared = m_umkLinks ? 0 : FieldInt(QStringLiteral("shared"));
    const bool sharedChanged = !m_umkLinks && shared != m_loadedShared;
    // The resource, its link and the kit rows that mirror them: all or
    // nothing; a failure leaves the form unsaved with the input.
    try {
        xp::record_form::SaveInOneTransaction(*this, [&] {
            if (!m_umkLinks && OwnerType != 0 && sharedChanged && !IsNewRecord())
                dataModule().ExecuteSQL(xp::format(
                    QStringLiteral("UPDATE meta_course_resources SET shared = %0:d WHERE mcrid = %1:d"),
                    {shared, xp::varToInt64(ID)}));
            switch (OwnerType) {
            case 0:
                if (!SaveResourceRecord())
                    return;
                break;
            case 1:
                SaveDisciplineLink();
                break;
            default:
                SaveUmkLink();
                break;
            }
            if (!Accepted)
                return;
            if (sharedChanged) {
                SyncSharedResources(MetaCourseId);
                if (shared == 1) {
                    QString own;
                    dataModule().GetStringFromSQL(
                        own, xp::format(QStringLiteral("SELECT mcid FROM meta_course_resources WHERE mcrid = %d"),
                                        {xp::varToInt64(ID)}));
                    SyncSharedResources(xp::strToIntDef(own.trimmed(), 0));
                }
            }
        });
    } catch (...) {
        Accepted = false;
        MarkModified();
        throw;
    }
    if (!Accepted)
        return;
    if (sharedChanged)
        m_loadedShared = shared;
    ResourceModified = true;
}

void TMetaCourseResourceEditForm::SyncSharedResources(int MetaCourse)
{
    xp::TKitShareOptions options;
    options.RoomKey = true;
    options.ApprovedOnly = true;
    TxpTransaction::RunBatch(dataModule(), xp::kitSharedResourceStatements(MetaCourse, options));
}

bool OpenKitResourceForm(QObject *Owner, const TKitResourceFormRequest &Request)
{
    TMetaCourseResourceEditForm form(Owner);
    form.ID = QVariant(Request.Id);
    form.MetaCourseId = Request.MetaCourse;
    form.ResSection = Request.Section;
    // A kit owns the resource.
    form.OwnerType = 2;
    form.OwnerId = Request.OwnerKey;
    if (Request.ForUmkLinks)
        form.SetupForUmkLinks();
    form.ShowModal();
    return form.ResourceModified;
}
