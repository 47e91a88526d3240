// SPDX-License-Identifier: Apache-2.0
#pragma once
// The message operation pages: encryption and decryption, signature and verification, key encapsulation
// and decapsulation. The first four read a message or ciphertext loaded from a large file from that file, in
// pieces (and write a ciphertext or plaintext to a file).
#include "page_frame.h"

namespace quorvane {

// "加密": encrypts a message to an identity in the mode the main window's selector chose.
class CSM9EncryptDlg final : public CSM9PageDlg {
    Q_OBJECT
public:
    explicit CSM9EncryptDlg(QWidget* parent);

private:
    int Call(PageIo& io) override;
    int StreamedInput() const override { return 1003; }
    int StreamedOutput() const override { return 1002; }
    int CallOnFiles(PageIo& io, FileJob& job) override;
};

// "解密": decrypts a ciphertext with the identity's hid 03 key in the selected mode.
class CSM9DecryptDlg final : public CSM9PageDlg {
    Q_OBJECT
public:
    explicit CSM9DecryptDlg(QWidget* parent);

private:
    int Call(PageIo& io) override;
    int StreamedInput() const override { return 1003; }
    int StreamedOutput() const override { return 1002; }
    int CallOnFiles(PageIo& io, FileJob& job) override;
};

// "签名": signs a message with the hid 01 key.
class CSM9SignDlg final : public CSM9PageDlg {
    Q_OBJECT
public:
    explicit CSM9SignDlg(QWidget* parent);

private:
    int Call(PageIo& io) override;
    int StreamedInput() const override { return 1003; }
    int CallOnFiles(PageIo& io, FileJob& job) override;
};

// "验证": verifies a signature against the signer's identity; writes no box.
class CSM9VerifyDlg final : public CSM9PageDlg {
    Q_OBJECT
public:
    explicit CSM9VerifyDlg(QWidget* parent);

private:
    int Call(PageIo& io) override;
    int StreamedInput() const override { return 1003; }
    int CallOnFiles(PageIo& io, FileJob& job) override;
};

// "封装": encapsulates a fresh key to an identity.
class CSM9WrapDlg final : public CSM9PageDlg {
    Q_OBJECT
public:
    explicit CSM9WrapDlg(QWidget* parent);

private:
    int Call(PageIo& io) override;
};

// "解封": recovers an encapsulated key with the identity's hid 03 key.
class CSM9UnwrapDlg final : public CSM9PageDlg {
    Q_OBJECT
public:
    explicit CSM9UnwrapDlg(QWidget* parent);

private:
    int Call(PageIo& io) override;
};

} // namespace quorvane
