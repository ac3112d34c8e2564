#pragma once

#include "xpEditFormUnit.h"

#include <memory>

class QDoubleSpinBox;
class QListWidget;
class QSpinBox;
class QToolButton;
class TcxComboBox;
class TcxDBCheckBox;
class TcxDBCombobox;
class TcxDBLookupComboBox;
class TcxDBTextEdit;
class TcxRxDBDateEdit;

namespace xp {
class TRefBookLookup;
}

// The record form of one equipment or inventory item: its room, responsible
// teacher, EK-001 class, service-life bookkeeping and documents in the file
// store ("equipment\<id>\"). Opened from the equipment list, from the
// equipment lists of the unit record forms ("division") and from a working
// programme ("curriculum_course", the room fixed by the opener).
class TxpEquipmentEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpEquipmentEditForm(QObject *Owner = nullptr);
    ~TxpEquipmentEditForm() override;

    TcxDBTextEdit *edtInventNumber = nullptr;
    TcxDBTextEdit *edtName = nullptr;
    TcxDBCombobox *cbStatus = nullptr;
    TcxDBCombobox *cbEdIzm = nullptr;
    TcxDBLookupComboBox *lcbGroup = nullptr;
    TcxDBLookupComboBox *lcbType = nullptr;
    TcxDBTextEdit *edtManufacturer = nullptr;
    TcxDBTextEdit *edtAutor = nullptr;
    TcxDBTextEdit *edtSerialNumber = nullptr;
    TcxDBLookupComboBox *lcbRoom = nullptr;
    TcxComboBox *cbResponsible = nullptr;
    TcxRxDBDateEdit *edtIncomDate = nullptr;
    TcxDBTextEdit *edtIncomNum = nullptr;
    TcxRxDBDateEdit *edtOutcomDate = nullptr;
    TcxDBTextEdit *edtOutcomNum = nullptr;
    TcxDBTextEdit *edtLifeTime = nullptr;
    QSpinBox *spQuantity = nullptr;
    QDoubleSpinBox *spCost = nullptr;
    TcxDBCheckBox *chbOperable = nullptr;
    TcxDBTextEdit *edtBroken = nullptr;
    TcxDBCheckBox *chbCanceled = nullptr;
    TcxDBCheckBox *chbForStudy = nullptr;
    TcxDBCombobox *cbSamples = nullptr;
    TcxComboBox *cbEk001 = nullptr;
    QToolButton *sbEk001Select = nullptr;
    QToolButton *sbEK001Clear = nullptr;
    TcxDBTextEdit *edtDescription = nullptr;
    QListWidget *lbFiles = nullptr;
    TAdvGlowButton *btnAddFile = nullptr;
    TAdvGlowButton *btnDeleteFile = nullptr;
    TAdvGlowButton *btnGetFile = nullptr;
    TAdvGlowButton *btnViewFile = nullptr;

    // The owner unit's structure id, -1 without one.
    qint32 OwnerUnit = -1;
    bool RoomAdmin = false;
    // Whether the form has been shown; the date handlers wait for it.
    bool FormShown = false;
    bool DateGuard = false;

    QString GetAccessGroup() const override { return QStringLiteral("Справочники"); }
    QString GetAccessSection() const override { return QStringLiteral("Материально-технические средства"); }
    void FormCreate() override;
    void FormShow() override;
    void NewData() override;
    void LoadData() override;
    void SaveData() override;
    bool ValidateData() override;
    void SetAccess() override;
    // The item of "equipment\<id>\", else 0.
    static int MatchRecordPath(const QString &Path);

    void btnAddFileClick();
    void btnDeleteFileClick();
    void btnGetFileClick();
    void btnViewFileClick();
    void sbEk001SelectClick();
    void sbEK001ClearClick();
    void spQuantityChange();
    void edtIncomDateChange();
    void edtOutcomDateChange();
    void edtLifeTimeChange();

    // The texts of the "Образцы" list, "нет" first.
    static const QStringList &SamplesItems();
    // The folder of the item's documents.
    static QString FilesFolder(qint32 Id);
    // The rooms the form offers, by the opener and the user's rights.
    static QString RoomListSQL(bool Admin, qint32 Mid, const QString &Filter);
    static QString ResponsibleListSQL(qint32 CurrentMid, const QString &Filter);

private:
    void buildUi();
    void fillRoomList();
    void fillResponsibleList();
    void fillFileList();
    bool dateHandlersActive() const;
    // The opener's unit filter for the "division" parameter text, and the
    // matching limit of the responsible list.
    void divisionFilters(QString &Rooms, QString &Staff) const;

    std::unique_ptr<xp::TRefBookLookup> m_groups;
    std::unique_ptr<xp::TRefBookLookup> m_types;
    std::unique_ptr<xp::TRefBookLookup> m_rooms;
};
