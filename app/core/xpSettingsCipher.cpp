/*
 * Encrypts and decrypts setting texts as hexadecimal. Each call fetches the secret, keys a cipher
 * through CipherUse and burns the key when that object goes out of scope, also when an exception
 * leaves the function.
 */
#include "xpSettingsCipher.h"

#include "DCPcrypt.h"
#include "Registry.h"
#include "xpDataModuleUnit.h"

#include <cctype>

namespace {

// The data module's component when there is a data module.
class CipherUse
{
public:
    CipherUse()
    {
        const QByteArray secret = xp::settingsCipherSecret();
        if (secret.isEmpty())
            throw ECipherError(QStringLiteral("Не задан ключ шифрования файла настроек"));
        // The data module's component is borrowed when there is one, so the key set here replaces
        // whatever key it held.
        m_cipher = xpDataModule() ? &xpDataModule()->DCP_3des1 : &m_own;
        m_cipher->InitStr(secret);
    }
    // The key is burnt after use.
    ~CipherUse() { m_cipher->Burn(); }
    TDCP_3des &cipher() { return *m_cipher; }

private:
    TDCP_3des m_own;
    TDCP_3des *m_cipher;
};

} // namespace

QByteArray xp::settingsCipherSecret()
{
    const QByteArray fromEnv = qgetenv("QOVA_SETTINGS_KEY");
    if (!fromEnv.isEmpty())
        return fromEnv;
    TRegistry reg(xp::RootLocalMachine);
    if (!reg.OpenKeyReadOnly(QStringLiteral("SOFTWARE\\Selvaro\\QOVA\\Settings")))
        return QByteArray();
    return reg.ReadString(QStringLiteral("SettingsKey")).toUtf8();
}

QString EncryptSetting(const QString &text)
{
    // The word cannot be mistaken for a ciphertext, since M, P, T and Y are no hexadecimal digits.
    if (text.isEmpty())
        return QStringLiteral("EMPTY");
    CipherUse use;
    return QString::fromLatin1(use.cipher().EncryptCBC(text.toUtf8()).toHex().toUpper());
}

QString DecryptSetting(const QString &text)
{
    if (text == QLatin1String("EMPTY"))
        return QString();
    const QByteArray hex = text.toLatin1();
    // QByteArray::fromHex skips invalid characters silently, so damage must be caught before it.
    for (const char c : hex)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            throw ECipherError(QStringLiteral("Зашифрованная строка настроек испорчена"));
    if (hex.size() % 2 != 0)
        throw ECipherError(QStringLiteral("Зашифрованная строка настроек испорчена"));
    CipherUse use;
    const QByteArray plain = use.cipher().DecryptCBC(QByteArray::fromHex(hex));
    QString out = QString::fromUtf8(plain);
    // Bytes that are not valid UTF-8 become replacement characters and no longer match when
    // encoded back, which is how a wrong key usually shows.
    if (out.toUtf8() != plain)
        throw ECipherError(QStringLiteral("Зашифрованная строка настроек испорчена"));
    return out;
}
