#include "store/settings.h"

#include <utility>
#include <vector>

#include "platform/numbers.h"
#include "store/durable_file.h"
#include "store/ini_document.h"

namespace yy {

namespace {

// The private-profile reader's buffer is 10,240 bytes with its NUL.
constexpr std::size_t kValueLimit = 10239;

// A settings file larger than this is not ours to parse or rewrite: reads
// give nothing and writes leave it alone.
constexpr std::size_t kMaxFileBytes = std::size_t(64) << 20;

std::filesystem::path folderOf(const std::filesystem::path& file) {
    std::filesystem::path folder = file.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

}  // namespace

struct SettingsFile::Impl {
    struct Op {
        bool remove;
        Text section, key, value;
    };

    std::filesystem::path file;
    std::chrono::milliseconds lockWait{2000};

    // The file as last read or written, with this copy's pending operations
    // applied on top while a batch is open.
    IniDocument doc;
    durable::FileStamp stamp;
    durable::FileHandle pin;  // keeps the version `stamp` describes alive
    bool loaded = false;
    bool readable = true;  // false: there is a file we cannot read, so no write may replace it
    bool dirty = false;    // doc differs from the file

    int batchDepth = 0;
    std::vector<Op> journal;  // operations not yet on disk, in order
    durable::FolderLock heldLock;  // taken by HoldLock until the batch lands

    // The version of the file this object last read or wrote, kept across
    // abandon(); a different one found later was written by someone else.
    durable::FileStamp known;
    bool knowsAVersion = false;
    std::uint64_t foreignVersions = 0;

    bool apply(const Op& op) {
        return op.remove ? doc.remove(op.section, op.key) : doc.set(op.section, op.key, op.value);
    }

    void reload() {
        std::string bytes;
        durable::FileStamp newStamp;
        durable::FileHandle newPin;
        durable::ReadResult result = durable::ReadWholeFile(file, kMaxFileBytes, bytes, newStamp, newPin);
        if (!loaded && result == durable::ReadResult::Ok) removeLeftovers();
        readable = result == durable::ReadResult::Ok || result == durable::ReadResult::Missing;
        // A version that cannot be read tells nothing to follow.
        if (readable && knowsAVersion && newStamp != known) ++foreignVersions;
        known = newStamp;
        knowsAVersion = true;
        doc.clear();
        if (result == durable::ReadResult::Ok) doc.parse(std::move(bytes));
        stamp = newStamp;
        pin = std::move(newPin);
        loaded = true;
        // Another copy may have written since our batch began: our own
        // operations go on top of what it left.
        dirty = false;
        if (readable)
            for (const Op& op : journal) dirty |= apply(op);
    }

    // A copy killed while it wrote leaves its temporary file behind; the
    // next start removes it, unless another running copy is writing now.
    void removeLeftovers() {
        const std::filesystem::path target = durable::ResolveLinks(file);
        durable::FolderLock lock;
        if (durable::FolderLock::acquire(folderOf(target), std::chrono::milliseconds(0), lock) ==
            durable::FolderLock::Result::Locked)
            durable::RemoveStaleTemporaries(target, lock);
    }

    // Makes doc match the file as it is now.
    void refresh() {
        if (!loaded || durable::StampOf(file) != stamp) reload();
    }

    // Forgets what did not land; the next operation reads the file again.
    void abandon() {
        journal.clear();
        dirty = false;
        loaded = false;
        doc.clear();
    }

    void perform(Op op) {
        if (!IniDocument::validSection(op.section) || !IniDocument::validKey(op.key)) return;
        refresh();
        if (readable) dirty |= apply(op);
        journal.push_back(std::move(op));
        if (batchDepth == 0) commit();
    }

    void commit() {
        if (journal.empty()) {
            heldLock = durable::FolderLock();
            return;
        }
        // A link stays a link: its target is replaced, in its own folder.
        const std::filesystem::path target = durable::ResolveLinks(file);
        durable::FolderLock lock = std::move(heldLock);
        if (!lock.held()) {
            auto locked = durable::FolderLock::acquire(folderOf(target), lockWait, lock);
            if (locked == durable::FolderLock::Result::NoFolder || locked == durable::FolderLock::Result::Busy) {
                abandon();
                return;
            }
        }
        refresh();  // under the lock: whatever another copy wrote is in doc now
        if (!readable) {
            abandon();
            return;
        }
        if (!dirty) {
            journal.clear();
            return;
        }
        std::string bytes = doc.serialize();
        durable::FileStamp newStamp;
        durable::FileHandle newPin;
        if (!durable::ReplaceFile(target, bytes, lock, newStamp, newPin)) {
            abandon();
            return;
        }
        journal.clear();
        doc.parse(std::move(bytes));  // sheds the deleted lines
        known = newStamp;
        knowsAVersion = true;
        stamp = newStamp;
        pin = std::move(newPin);
        loaded = true;
        dirty = false;
    }
};

SettingsFile::SettingsFile(std::filesystem::path file) : impl_(std::make_unique<Impl>()) {
    impl_->file = std::move(file);
}

SettingsFile::~SettingsFile() = default;

const std::filesystem::path& SettingsFile::path() const { return impl_->file; }

void SettingsFile::setLockWait(std::chrono::milliseconds wait) { impl_->lockWait = wait; }

Text SettingsFile::ReadSetting(TextView section, TextView key) {
    impl_->refresh();
    if (!impl_->readable) return Text();
    std::optional<TextView> raw = impl_->doc.find(section, key);
    return raw ? ProfileValue(*raw, kValueLimit) : Text();
}

std::int32_t SettingsFile::ReadSettingNumber(TextView section, TextView key) {
    return TextToNumber(ReadSetting(section, key));
}

void SettingsFile::WriteSetting(TextView section, TextView key, TextView value) {
    impl_->perform(Impl::Op{false, Text(section), Text(key), Text(value)});
}

void SettingsFile::WriteSetting(TextView section, TextView key, long long value) {
    WriteSetting(section, key, NumberToText(value));
}

void SettingsFile::DeleteSetting(TextView section, TextView key) {
    impl_->perform(Impl::Op{true, Text(section), Text(key), Text()});
}

std::int32_t SettingsFile::LastNumberedKey(TextView section) {
    impl_->refresh();
    return impl_->readable ? impl_->doc.lastNumberedKey(section) : 0;
}

bool SettingsFile::HoldLock() {
    Impl& d = *impl_;
    if (d.batchDepth == 0) return false;
    if (!d.heldLock.held()) {
        const std::filesystem::path target = durable::ResolveLinks(d.file);
        if (durable::FolderLock::acquire(folderOf(target), d.lockWait, d.heldLock) !=
            durable::FolderLock::Result::Locked)
            return false;
    }
    // Whatever another copy wrote before we took the lock is read now, even
    // when this batch has looked at the file already.
    if (!d.loaded || durable::StampOf(d.file) != d.stamp) d.reload();
    return true;
}

std::uint64_t SettingsFile::ForeignVersions() {
    impl_->refresh();
    return impl_->foreignVersions;
}

SettingsFile::Batch::Batch(SettingsFile& file) : file_(file) { ++file_.impl_->batchDepth; }

SettingsFile::Batch::~Batch() {
    if (--file_.impl_->batchDepth == 0) file_.impl_->commit();
}

}  // namespace yy
