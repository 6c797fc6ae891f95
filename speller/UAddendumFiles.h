#pragma once
// Addendum files: the user's own word lists, plain text files in a folder of
// the user's choice, and the index file in the same folder that lists them in
// order with their active flags. The folder is remembered in the settings
// store. Part of the speller module (USpellerSpanish.h includes this).
//
// Files, for a list whose base name is B:
//   index     B + "addendums.cfg": per addendum "1" or "0", its name, CR LF;
//             written as UTF-16 little-endian without a byte-order mark; read
//             also as UTF-16 of either byte order, UTF-8 or the system ANSI
//             code page, with or without a mark, lines ending at CR LF, CR
//             or LF. Its previous content is kept as B + "addendums.cfg.bak"
//             whenever a save rewrites it.
//   lock      B + "addendums.cfg.lock": an empty file; saves hold an advisory
//             lock on it while they read, merge and replace the files, so two
//             instances saving into one folder lose nothing of each other.
//   addendum  B + name + ".txt": its lines, written as UTF-8 with a byte-order
//             mark and CR LF after every line; read by byte-order mark (UTF-8,
//             UTF-16 LE/BE, none: the system ANSI code page), lines ending at
//             CR LF, CR or LF.
// Every file is replaced atomically on saving, so a failed or interrupted save
// leaves the previous file whole, and a file that exists but cannot be read is
// never written over.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class TVkAddendumFilesList;

// Where the addendum folder is remembered (current user).
inline constexpr char16_t CAddendumsSettingsKey[] = u"Software\\Vesku\\Norvix\\Speller";
inline constexpr char16_t CAddendumsDirValue[] = u"AddendumsDir";

// A file that cannot be created or written.
class EFCreateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One addendum: its name, active flag and lines.
class TVkAddendumFile {
 public:
  // The two lines a new or empty addendum starts with.
  static constexpr char16_t CHeaderLine1[] = u"# Addendum file for Vesku Norvix Spell Checker";
  static constexpr char16_t CHeaderLine2[] = u"#";

  // Active, clean; reads its file when it exists (Refresh). The name loses
  // its reserved file-name characters here (see GetFileName).
  TVkAddendumFile(TVkAddendumFilesList* aParent, const std::u16string& aName);
  TVkAddendumFile(const TVkAddendumFile&) = delete;
  TVkAddendumFile& operator=(const TVkAddendumFile&) = delete;

  const std::u16string& Name() const { return FName; }
  bool IsActive() const { return FIsActive; }
  void SetIsActive(bool aValue) { FIsActive = aValue; }
  bool IsDirty() const { return FIsDirty; }
  void SetIsDirty(bool aValue) { FIsDirty = aValue; }
  TVkAddendumFilesList* Parent() const { return FParent; }
  // The file's lines in file order (header lines included).
  const std::vector<std::u16string>& Entries() const { return FEntries; }
  // The file's modification stamp when it was last read; -1 before.
  int32_t TimeStamp() const { return FTimeStamp; }

  // The parent's folder (with a trailing delimiter; a lone one when the
  // folder is empty) + the parent's base name + Name + ".txt". First replaces,
  // in the name itself, '"', '*', '/', ':', '<', '>', '?', '\', '|', U+0000,
  // CR and LF by '_', so that the file always lies directly in the folder and
  // the name fits on one line of the index.
  std::u16string GetFileName();
  std::u16string FileName() { return GetFileName(); }

  // Re-reads the file when it changed on disk since it was last read (or was
  // never read); a missing file gives only the header lines. Unsaved additions
  // survive while the file is unchanged. The dirty flag is not changed.
  void Refresh();
  // Appends aWord unless a line equals it exactly; marks the addendum dirty.
  void Add(const std::u16string& aWord);
  // When dirty: under the folder's lock, reads the file as it is on disk now,
  // appends the words added since the last read that it lacks, writes that
  // (Entries becomes it) and becomes clean; words another instance saved
  // meanwhile are kept, and so are lines removed from the file by hand. The
  // new file replaces the old one only when that is still the file that was
  // read; when someone wrote it meanwhile, it is read and merged again.
  // Raises EFCreateError when the file cannot be written (no folder, no
  // permission, full disk), exists but cannot be read (or is larger than
  // CMaxFileSize), keeps changing under the save, or when another instance
  // holds the folder's lock for the whole wait (a hung instance: writing
  // without the lock could be undone by its older copy); the addendum then
  // stays dirty with its unsaved words and the file on disk stays as it was.
  void SaveToDisk();

  // The largest addendum file read: a user's word list of 32 MiB holds about
  // two million words, far beyond any real addendum, and its lines in memory
  // still fit beside the dictionary in a 32-bit host. A larger file is not
  // read (the addendum holds the header lines) and never written over.
  static constexpr uint64_t CMaxFileSize = 32u << 20;

  // The lines of an addendum file's bytes, and the bytes of lines.
  static std::vector<std::u16string> DecodeLines(std::string_view aBytes);
  static std::string EncodeLines(const std::vector<std::u16string>& aLines);
  // aName with the reserved file-name characters replaced by '_'.
  static std::u16string SafeName(std::u16string aName);

 private:
  std::u16string FName;
  bool FIsActive = true;
  bool FIsDirty = false;
  std::vector<std::u16string> FEntries;
  TVkAddendumFilesList* FParent;
  int32_t FTimeStamp = -1;
  bool FRead = false;  // Refresh has looked at the file at least once
  // The words Add appended since the file was last read or saved: what a save
  // adds to the file as it is on disk then.
  std::vector<std::u16string> FAdded;

  friend class TVkAddendumFilesList;
  // SaveToDisk with the folder's lock already held by the caller.
  void SaveLocked();
};

// The addendums of one base folder, in index order; owns them.
class TVkAddendumFilesList {
 public:
  // One line of the index.
  struct TIndexEntry {
    std::u16string Name;
    bool IsActive = true;
    bool operator==(const TIndexEntry&) const = default;
  };
  using TIndex = std::vector<TIndexEntry>;
  // How long a save waits for another instance's save in the same folder
  // before it gives up and keeps its changes unsaved.
  static constexpr uint32_t CLockTimeoutMs = 10000;
  // The largest index read: 1 MiB of UTF-16 lines names over ten thousand
  // addendums. A larger index counts as unreadable: the list loads empty and
  // the file is never written over.
  static constexpr uint64_t CMaxIndexSize = 1u << 20;

  // Reads the base folder from the settings store; it is used only when it
  // exists (then with a trailing delimiter). The index is not read here.
  explicit TVkAddendumFilesList(const std::u16string& aBaseName);
  TVkAddendumFilesList(const TVkAddendumFilesList&) = delete;
  TVkAddendumFilesList& operator=(const TVkAddendumFilesList&) = delete;
  ~TVkAddendumFilesList();  // saves nothing

  int32_t AddendumCount() const { return static_cast<int32_t>(FList.size()); }
  // The addendum at a 0-based position, or null outside the list.
  TVkAddendumFile* GetAddendum(int32_t aIndex) const;
  // The first addendum whose name equals aName, ignoring the case of A-Z.
  TVkAddendumFile* FindAddendum(const std::u16string& aName) const;
  // The addendum of that name (after reserved-character replacement), created
  // active and clean at the end when there is none; no file is written.
  TVkAddendumFile* AddAddendum(const std::u16string& aName);
  // Deletes the first matching addendum's file (failure ignored) and the
  // addendum. The index file is not rewritten here.
  void DeleteAddendum(const std::u16string& aName);
  // Frees every addendum; nothing is saved.
  void Clear();
  // Refresh of every addendum, in list order.
  void Refresh();

  // Replaces the list with the index file's content (empty without a folder
  // or an index file; unreadable counts as empty) and remembers that content
  // as what the next save compares against.
  void LoadFromDisk();
  // Without a folder, nothing. Otherwise, under the folder's lock: the index
  // as it is on disk now takes the changes made to the list since it was
  // loaded (addendums added and deleted, flags changed; see MergeIndex) and is
  // rewritten only when that changes it, after its old content was copied to
  // the ".bak" file; an index that exists but cannot be read is left alone.
  // Index failures are ignored. Then every dirty addendum is saved; when one
  // cannot be written, the others are still saved and the first EFCreateError
  // is raised afterwards. When another instance holds the folder's lock for
  // the whole wait, nothing is written and EFCreateError is raised; the
  // changes stay for the next save.
  void SaveToDisk();

  // The wait for another instance's save (CLockTimeoutMs unless set).
  uint32_t LockTimeoutMs() const { return FLockTimeoutMs; }
  void SetLockTimeoutMs(uint32_t aValue) { FLockTimeoutMs = aValue; }

  // One failure, one message: a save made on the user's behalf (at the end of
  // a review or a run) shows its failure only when no message with the same
  // text was shown since the list was last loaded. ShowOnce records aText and
  // tells whether it is new; an explicit save the user asked for shows its
  // failure in any case and records it with ShowOnce too.
  bool ShowOnce(const std::string& aText);

  // The index file's text: per addendum "1"/"0", name, CR LF.
  std::u16string GetAsBuffer() const;
  // Replaces the list with the addendums an index text names (ParseIndex).
  void SetAsBuffer(const std::u16string& aValue);
  std::u16string AsBuffer() const { return GetAsBuffer(); }

  // The text of an index file's bytes: UTF-16 LE or BE, UTF-8 by their
  // byte-order marks (dropped); without a mark, UTF-16 when the bytes hold a
  // NUL (the byte order by where the NULs stand), else UTF-8 when valid, else
  // the system ANSI code page. A trailing odd byte of UTF-16 is ignored.
  static std::u16string DecodeIndexFile(std::string_view aBytes);
  // The lines of an index text: a line ends at CR LF, CR or LF; its first
  // code unit is the flag ("1" active, anything else inactive), the rest up to
  // the line end the name (reserved characters replaced, see GetFileName);
  // text after the last line end is ignored; a repeated name (A-Z case
  // ignored) keeps its first place and takes the later flag.
  static TIndex ParseIndex(std::u16string_view aText);
  // Three-way merge of the index: aTheirs (on disk now) with the changes that
  // lead from aBase (what was loaded) to aOurs (the list): addendums deleted
  // from aBase are removed, those new in aOurs are set to our flag or appended
  // in our order, changed flags are set where the addendum is still listed.
  // Names are compared ignoring the case of A-Z; the rest of aTheirs stays.
  static TIndex MergeIndex(const TIndex& aBase, const TIndex& aOurs, const TIndex& aTheirs);
  // The list as index lines.
  TIndex Index() const;

  const std::u16string& BaseName() const { return FBaseName; }
  void SetBaseName(const std::u16string& aValue) { FBaseName = aValue; }
  const std::u16string& BaseDir() const { return FBaseDir; }
  // A different folder is stored as given, remembered in the settings store,
  // and the list is reloaded from it (unsaved changes are dropped).
  void SetBaseDir(const std::u16string& aValue);

  // BaseDir with a trailing delimiter + BaseName + "addendums.cfg".
  std::u16string IndexFileName() const;
  // IndexFileName + ".lock": the file saves lock.
  std::u16string LockFileName() const { return IndexFileName() + u".lock"; }

 private:
  std::vector<std::unique_ptr<TVkAddendumFile>> FList;
  std::u16string FBaseName;
  std::u16string FBaseDir;
  // The index as last loaded or saved: the base of the next save's merge.
  TIndex FSavedIndex;
  uint32_t FLockTimeoutMs = CLockTimeoutMs;
  std::vector<std::string> FShownFailures;  // since the last LoadFromDisk

  void SaveIndexLocked();
};
