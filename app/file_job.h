// SPDX-License-Identifier: Apache-2.0
#pragma once
// The pages' operations on files too large to hold in memory: the message or ciphertext is read from its file a
// piece at a time through the streams of sm9_stream.h, and a ciphertext or plaintext is written to its file as
// it is made, through a temporary file beside the target that is renamed into place only when it is complete
// (toolsupport/safe_file.h: a plaintext only after C3 has matched, 0600). A job runs on a worker thread: it
// counts the bytes it has read, for the window's progress bar, and between two pieces it looks whether it has
// been cancelled, in which case it stops and removes what it had written.
#include <QString>

#include <atomic>
#include <cstdint>

namespace quorvane {

// What a job shares with the window while it runs.
struct FileJobControl {
    std::atomic<std::uint64_t> done{0};  // bytes of the input read so far
    std::atomic<std::uint64_t> total{0}; // the input's length, once its file is open
    std::atomic<bool> cancelled{false};
};

// A job's files, settings and outcome.
struct FileJob {
    QString input;      // the file of the large input
    QString output;     // where the large output goes (empty: the job writes no file)
    int cipherMode = 0; // 0 the key-stream mode, 1 SM4: read once from g_cipherMode when the job is made
    FileJobControl control;
    bool cancelled = false; // the job stopped because it was cancelled; nothing was written
    QString detail;         // why it failed when a file could not be read or written or was refused
};

// C1 || C3 || C2 of the message in job.input, encrypted to the identity under Ppub-e (64 bytes), into
// job.output: the status of the stream (SM9_FAILED with job.detail for a file that fails).
int EncryptFile(const unsigned char* ppube, const unsigned char* id, int idLen, FileJob& job);
// The plaintext of the ciphertext in job.input (C1 || C3 || C2, or its DER) into job.output, put in place only
// when C3 matches. A DER ciphertext of the other mode, or a file that is neither form, is SM9_BAD_INPUT with
// job.detail.
int DecryptFile(const unsigned char* ppube, const unsigned char* de03, const unsigned char* id, int idLen,
                FileJob& job);
// The signature (96 bytes into sig) of the message in job.input.
int SignFile(const unsigned char* ppubs, const unsigned char* ds, unsigned char* sig, int* sigLen, FileJob& job);
// Verifies the signature sig (96 bytes) of the message in job.input: SM9_OK when it is valid.
int VerifyFile(const unsigned char* ppubs, const unsigned char* id, int idLen, const unsigned char* sig,
               FileJob& job);
// Copies job.input to job.output (a large box saved to a file), readable by the owner only when `secret`.
int CopyFile(bool secret, FileJob& job);

} // namespace quorvane
