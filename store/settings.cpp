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

// The changes not yet on disk, in order: writes and deletions of one key,
// and changes carried out on the file as it is (SettingsFile::Change). A
// write or deletion is a record of its sizes followed by its names and
// value, and the records fill blocks that never move: the thousands of
// writes of a long batch cost neither an allocation each nor copying as the
// journal grows.
class Journal {
public:
    enum class Kind : std::uint32_t { Write, Delete, Change };
    struct Op {
        Kind kind;
        TextView section, key, value;
        std::uint32_t change;  // Kind::Change: its number in changes()
    };

    bool empty() const { return blocks_.empty(); }
    void add(Kind kind, TextView section, TextView key, TextView value, std::uint32_t change = 0) {
        const Sizes sizes{kind, std::uint32_t(section.size()), std::uint32_t(key.size()), std::uint32_t(value.size()),
                          change};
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
    // Keeps a change; its number is what add() records for it.
    std::uint32_t keep(SettingsFile::Edit change) {
        changes_.push_back(std::move(change));
        return std::uint32_t(changes_.size() - 1);
    }
    const SettingsFile::Edit& change(std::uint32_t number) const { return changes_[number]; }
    // Releases the memory too: a long batch leaves none behind.
    void clear() {
        std::vector<std::string>().swap(blocks_);
        std::vector<SettingsFile::Edit>().swap(changes_);
    }
    template <class Visit>
    void forEach(Visit visit) const {
        for (const std::string& block : blocks_) {
            for (TextView rest = block; !rest.empty();) {
                Sizes sizes;
                std::memcpy(&sizes, rest.data(), sizeof sizes);
                rest.remove_prefix(sizeof sizes);
                visit(Op{sizes.kind, rest.substr(0, sizes.section), rest.substr(sizes.section, sizes.key),
                         rest.substr(sizes.section + sizes.key, sizes.value), sizes.change});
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
        Kind kind;
        std::uint32_t section, key, value, change;
    };
    std::vector<std::string> blocks_;
    std::vector<SettingsFile::Edit> changes_;
};

}  // namespace

struct SettingsFile::Impl {
    using Op = Journal::Op;
    using Kind = Journal::Kind;

    explicit Impl(SettingsFile& owner) : self(owner) {}

    SettingsFile& self;  // what a change is carried out with
    std::filesystem::path file;
    std::chrono::milliseconds lockWait{2000};

    // The file as last read or written, with this copy's pending changes
    // carried out on top.
    IniDocument doc;
    durable::FileStamp stamp;
    durable::FileHandle pin;  // keeps the version `stamp` describes alive
    bool loaded = false;
    bool readable = true;  // false: there is a file we cannot read, so no write may replace it
    bool dirty = false;    // doc differs from the file

    int batchDepth = 0;
    bool checkedInBatch = false;  // doc was checked against the file since the batch opened
    Journal journal;
    // The journal holds changes that no landing has tried yet: the first
    // try waits for the lock, later ones only take it when it is free.
    bool untried = false;
    // A change is being carried out on doc: the four operations work on doc
    // alone, and `changedByEdit` says whether it changed anything.
    bool carryingOut = false;
    bool changedByEdit = false;

    // The version of the file this object last read or wrote, kept across
    // abandon(); a different one found later was written by someone else.
    durable::FileStamp known;
    bool knowsAVersion = false;
    std::uint64_t foreignVersions = 0;

    bool apply(const Op& op) {
        switch (op.kind) {
            case Kind::Write: return doc.set(op.section, op.key, op.value);
            case Kind::Delete: return doc.remove(op.section, op.key);
            case Kind::Change: return carryOut(journal.change(op.change));
        }
        return false;
    }

    bool carryOut(const Edit& change) {
        carryingOut = true;
        changedByEdit = false;
        change(self);
        carryingOut = false;
        return changedByEdit;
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
        // Another copy may have written since our changes were made: they
        // are carried out again, on top of what it left.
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
    // the next batch, and the landing, under the lock, merges with it. A
    // change being carried out works on doc as it stands.
    void refresh() {
        if (carryingOut || (batchDepth > 0 && checkedInBatch && loaded)) return;
        revalidate();
        checkedInBatch = batchDepth > 0;
    }

    // Forgets what did not land; the next operation reads the file again.
    void abandon() {
        journal.clear();
        untried = false;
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
        if (op.kind == Kind::Delete && !storable(op)) return;
        if (carryingOut) {
            changedByEdit |= readable && apply(op);
            return;
        }
        refresh();
        const bool changed = readable && apply(op);
        if (!changed && !storable(op)) return;
        dirty |= changed;
        journal.add(op.kind, op.section, op.key, op.value);
        untried = true;
        if (batchDepth == 0) land();
    }

    void change(Edit edit) {
        if (carryingOut) {  // part of the change being carried out
            edit(self);
            return;
        }
        refresh();
        const std::uint32_t number = journal.keep(std::move(edit));
        journal.add(Kind::Change, TextView(), TextView(), TextView(), number);
        if (readable) dirty |= carryOut(journal.change(number));
        untried = true;
        if (batchDepth == 0) land();
    }

    // Lands the journal: waits for the lock when it holds changes not tried
    // yet, else only takes it when it is free (a retry costs no wait).
    void land() { land(untried ? lockWait : std::chrono::milliseconds(0)); }

    void land(std::chrono::milliseconds wait) {
        if (journal.empty()) return;
        untried = false;
        // A link stays a link: its target is replaced, in its own folder.
        const std::filesystem::path target = durable::ResolveLinks(file);
        durable::FolderLock lock;
        switch (durable::FolderLock::acquire(folderOf(target), wait, lock)) {
            case durable::FolderLock::Result::Locked: break;
            // Another running copy is writing: what we changed waits in
            // memory, on top of the file as we last read it, and lands
            // when the lock comes.
            case durable::FolderLock::Result::Busy: return;
            // Like any failed write: silent, and nothing of it is kept.
            case durable::FolderLock::Result::NoFolder:
            case durable::FolderLock::Result::Unsupported: abandon(); return;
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

SettingsFile::SettingsFile(std::filesystem::path file) : impl_(std::make_unique<Impl>(*this)) {
    impl_->file = std::move(file);
}

// Changes still waiting for the lock land first, waiting as a change does.
SettingsFile::~SettingsFile() {
    if (impl_->batchDepth == 0) impl_->land(impl_->lockWait);
}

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
    impl_->perform(Impl::Op{Impl::Kind::Write, section, key, value, 0});
}

void SettingsFile::WriteSetting(TextView section, TextView key, long long value) {
    WriteSetting(section, key, NumberToText(value));
}

void SettingsFile::DeleteSetting(TextView section, TextView key) {
    impl_->perform(Impl::Op{Impl::Kind::Delete, section, key, TextView(), 0});
}

void SettingsFile::Change(Edit edit) { impl_->change(std::move(edit)); }

void SettingsFile::LandPending(std::chrono::milliseconds wait) {
    if (impl_->batchDepth == 0) impl_->land(wait);
}

std::int32_t SettingsFile::LastNumberedKey(TextView section) {
    impl_->refresh();
    return impl_->readable ? impl_->doc.lastNumberedKey(section) : 0;
}

std::uint64_t SettingsFile::ForeignVersions() {
    impl_->refresh();
    return impl_->foreignVersions;
}

SettingsFile::Batch::Batch(SettingsFile& file) : file_(file) { ++file_.impl_->batchDepth; }

SettingsFile::Batch::~Batch() {
    Impl& impl = *file_.impl_;
    if (--impl.batchDepth == 0) {
        impl.land();
        impl.checkedInBatch = false;
    }
}

}  // namespace yy
