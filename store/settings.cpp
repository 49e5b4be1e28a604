#include "store/settings.h"

#include <algorithm>
#include <cstring>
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

// The changes of a batch not yet on disk, in order. Each is a record of its
// sizes followed by its names and value, and the records fill blocks that
// never move: the 50,000 writes of a delete in a long playlist cost neither
// an allocation each nor copying as the journal grows.
class Journal {
public:
    struct Op {
        bool remove;
        TextView section, key, value;
    };

    bool empty() const { return blocks_.empty(); }
    void add(bool remove, TextView section, TextView key, TextView value) {
        const Sizes sizes{remove, std::uint32_t(section.size()), std::uint32_t(key.size()),
                          std::uint32_t(value.size())};
        const std::size_t size = sizeof sizes + section.size() + key.size() + value.size();
        if (blocks_.empty() || blocks_.back().size() + size > blocks_.back().capacity()) {
            blocks_.emplace_back();
            blocks_.back().reserve(std::max(kBlock, size));
        }
        std::string& block = blocks_.back();
        const std::size_t at = block.size();
        block.resize(at + size);  // within what was reserved: nothing moves
        char* record = block.data() + at;
        std::memcpy(record, &sizes, sizeof sizes);
        put(put(put(record + sizeof sizes, section), key), value);
    }
    // Releases the memory too: a long batch leaves none behind.
    void clear() { std::vector<std::string>().swap(blocks_); }
    template <class Visit>
    void forEach(Visit visit) const {
        for (const std::string& block : blocks_) {
            for (TextView rest = block; !rest.empty();) {
                Sizes sizes;
                std::memcpy(&sizes, rest.data(), sizeof sizes);
                rest.remove_prefix(sizeof sizes);
                visit(Op{sizes.remove != 0, rest.substr(0, sizes.section), rest.substr(sizes.section, sizes.key),
                         rest.substr(sizes.section + sizes.key, sizes.value)});
                rest.remove_prefix(std::size_t(sizes.section) + sizes.key + sizes.value);
            }
        }
    }

private:
    static constexpr std::size_t kBlock = 64 * 1024;
    static char* put(char* at, TextView text) {
        if (!text.empty()) std::memcpy(at, text.data(), text.size());
        return at + text.size();
    }
    struct Sizes {
        std::uint32_t remove, section, key, value;
    };
    std::vector<std::string> blocks_;
};

}  // namespace

struct SettingsFile::Impl {
    using Op = Journal::Op;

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
    bool checkedInBatch = false;  // doc was checked against the file since the batch opened
    Journal journal;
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
        if (readable) journal.forEach([this](const Op& op) { dirty |= apply(op); });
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
    void revalidate() {
        if (!loaded || durable::StampOf(file) != stamp) reload();
    }

    // Outside a batch every operation looks at the file. Inside one it is
    // looked at once, when the batch opens: one user action reads one
    // version of the file, and a 50,000-row load or rewrite makes one stat
    // call instead of 50,000. What another copy writes meanwhile is seen by
    // the next batch, and the commit, under the lock, merges with it.
    void refresh() {
        if (batchDepth > 0 && checkedInBatch && loaded) return;
        revalidate();
        checkedInBatch = batchDepth > 0;
    }

    // Forgets what did not land; the next operation reads the file again.
    void abandon() {
        journal.clear();
        dirty = false;
        loaded = false;
        doc.clear();
    }

    static bool storable(const Op& op) {
        return IniDocument::validKey(op.key) && IniDocument::validSection(op.section);
    }

    // Names that cannot be stored are neither changed nor kept. A write's
    // names are checked as it is made, so they need a look of their own
    // only when it changed nothing; a removal's are looked at first.
    void perform(const Op& op) {
        if (op.remove && !storable(op)) return;
        refresh();
        const bool changed = readable && apply(op);
        if (!changed && !storable(op)) return;
        dirty |= changed;
        journal.add(op.remove, op.section, op.key, op.value);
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
        revalidate();  // under the lock: whatever another copy wrote is in doc now
        if (!readable) {
            abandon();
            return;
        }
        if (!dirty) {
            journal.clear();
            return;
        }
        // The document takes what it writes as the file it has read: the
        // lines of deleted keys are shed and nothing is parsed again.
        const std::string& bytes = doc.flatten();
        durable::FileStamp newStamp;
        durable::FileHandle newPin;
        if (!durable::ReplaceFile(target, bytes, lock, newStamp, newPin)) {
            abandon();
            return;
        }
        journal.clear();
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
    impl_->perform(Impl::Op{false, section, key, value});
}

void SettingsFile::WriteSetting(TextView section, TextView key, long long value) {
    WriteSetting(section, key, NumberToText(value));
}

void SettingsFile::DeleteSetting(TextView section, TextView key) {
    impl_->perform(Impl::Op{true, section, key, TextView()});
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
    d.checkedInBatch = true;
    return true;
}

std::uint64_t SettingsFile::ForeignVersions() {
    impl_->refresh();
    return impl_->foreignVersions;
}

SettingsFile::Batch::Batch(SettingsFile& file) : file_(file) { ++file_.impl_->batchDepth; }

SettingsFile::Batch::~Batch() {
    Impl& impl = *file_.impl_;
    if (--impl.batchDepth == 0) {
        impl.commit();
        impl.checkedInBatch = false;
    }
}

}  // namespace yy
