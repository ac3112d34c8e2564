#pragma once

#include <QString>

#include <functional>

class TStream;

// Reads entries of a zip archive whose input its user supplies: OnOpenInput
// hands over a stream (not owned), OnCloseInput takes it back. The input is
// opened for each operation and closed again in every case.
class TStreamUnZipper
{
public:
    using TOpenInput = std::function<TStream *()>;
    using TCloseInput = std::function<void(TStream *&Stream)>;

    TOpenInput OnOpenInput;
    TCloseInput OnCloseInput;

    // Unpacks the entry with this index (from 0, in the archive's directory
    // order) into Target at its position; Target stays the caller's and open.
    // Raises for a bad index or a damaged archive.
    void UnZipToStream(int Index, TStream &Target);
    // The entry's MD5 as 32 lower-case hexadecimal digits.
    QString EntryMD5(int Index);
};
