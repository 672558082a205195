/*
 * Finds scanners through the SANE library, reads and sets their source, mode and resolution, and
 * turns a scan into a 24-bit bitmap. A session initialises SANE and has to be alive while devices
 * are listed, opened and used. Choices reads what a device offers and Apply sets what was picked.
 * Run then starts the device, has each frame's parameters checked, gathers the chunks it reads
 * into whole lines and converts these to rows of blue, green and red. The job's cancel flag is
 * looked at between reads, and its byte counters feed the progress percentage.
 */
#include "companions/scan/SaneScanner.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

// Everything after the pixel rows of the block: the scan trailer without a name, and the
// block's header before them.
constexpr int64_t BlockOverhead = 6 + 6;
// A line longer than this is no scanner's.
constexpr int64_t MaxBytesPerLine = int64_t{1} << 26;

// Option 0 of a SANE device holds the number of options, itself included, so the search runs from
// 1 to Count - 1. Inactive options are passed over, since their values cannot be read or set at
// the moment. Index is written only on success.
const SANE_Option_Descriptor* FindOption(SANE_Handle H, const char* Name, SANE_Int& Index) {
  SANE_Int Count = 0;
  if (sane_control_option(H, 0, SANE_ACTION_GET_VALUE, &Count, nullptr) != SANE_STATUS_GOOD) return nullptr;
  for (SANE_Int i = 1; i < Count; ++i) {
    const SANE_Option_Descriptor* D = sane_get_option_descriptor(H, i);
    if (D && D->name && std::strcmp(D->name, Name) == 0 && SANE_OPTION_IS_ACTIVE(D->cap)) {
      Index = i;
      return D;
    }
  }
  return nullptr;
}

// Gives an empty list for a null descriptor or an option that is not a string with a fixed list of
// values; the list itself ends with a null pointer.
QStringList StringChoices(const SANE_Option_Descriptor* D) {
  QStringList L;
  if (D && D->type == SANE_TYPE_STRING && D->constraint_type == SANE_CONSTRAINT_STRING_LIST)
    for (const SANE_String_Const* S = D->constraint.string_list; *S; ++S) L << QString::fromUtf8(*S);
  return L;
}

// The buffer is one byte longer than the option and zeroed, so the text is terminated even when
// the device fills the whole size.
QString GetString(SANE_Handle H, const char* Name) {
  SANE_Int I = 0;
  const SANE_Option_Descriptor* D = FindOption(H, Name, I);
  if (!D || D->type != SANE_TYPE_STRING || D->size <= 0) return {};
  std::vector<char> Buf(size_t(D->size) + 1, 0);
  if (sane_control_option(H, I, SANE_ACTION_GET_VALUE, Buf.data(), nullptr) != SANE_STATUS_GOOD) return {};
  return QString::fromUtf8(Buf.data());
}

// Sets a value only if the device lists it; otherwise the device silently keeps what it has. The
// option's size counts the terminating zero, so with a size of 8 at most 7 bytes of text fit, and
// the buffer is padded to the full 8 because the backend may access all of them.
void SetString(SANE_Handle H, const char* Name, const QString& Value) {
  SANE_Int I = 0;
  const SANE_Option_Descriptor* D = FindOption(H, Name, I);
  if (!D || !SANE_OPTION_IS_SETTABLE(D->cap) || !StringChoices(D).contains(Value)) return;
  QByteArray Bytes = Value.toUtf8();
  if (Bytes.size() >= D->size) return;
  Bytes.resize(D->size, '\0');
  sane_control_option(H, I, SANE_ACTION_SET_VALUE, Bytes.data(), nullptr);
}

// A fixed-point word carries 16 fraction bits: 19660800 stands for 300.0. An integer word is taken
// as it is.
double WordToDouble(const SANE_Option_Descriptor* D, SANE_Word W) {
  return D->type == SANE_TYPE_FIXED ? SANE_UNFIX(W) : double(W);
}

// The usual resolutions of scanners, offered where a device accepts a whole range.
constexpr int CommonResolutions[] = {50, 75, 100, 150, 200, 300, 600, 1200, 2400, 4800};

}  // namespace

// Gives dots per inch: 118.11 per centimetre becomes about 300. Results below 10, infinite or not
// a number give 72, so 3 per centimetre (7.62) falls back while 4 (10.16) is kept.
double SourceResolution(double Value, TResolutionUnit Unit) {
  const double Dpi = Unit == TResolutionUnit::Centimetres ? Value * 2.54 : Value;
  return std::isfinite(Dpi) && Dpi >= 10 ? Dpi : 72;
}

TSaneSession::TSaneSession() {
  SANE_Int Version = 0;
  FOk = sane_init(&Version, nullptr) == SANE_STATUS_GOOD;
}

// sane_exit must pair with a successful sane_init, hence the flag.
TSaneSession::~TSaneSession() {
  if (FOk) sane_exit();
}

// Returns an empty list when SANE did not start or the query fails. SANE_FALSE asks for network
// devices as well as local ones. The array belongs to SANE, so the texts are copied out of it.
std::vector<TScanDeviceInfo> TSaneSession::Devices() const {
  std::vector<TScanDeviceInfo> List;
  const SANE_Device** Devs = nullptr;
  if (!FOk || sane_get_devices(&Devs, SANE_FALSE) != SANE_STATUS_GOOD || !Devs) return List;
  for (const SANE_Device** D = Devs; *D; ++D) {
    // The name is what sane_open needs, so an entry without one could not be used.
    if (!(*D)->name || !*(*D)->name) continue;
    const QString Name = QString::fromUtf8((*D)->name);
    QString Label = QStringLiteral("%1 %2").arg(QString::fromUtf8((*D)->vendor ? (*D)->vendor : ""),
                                                QString::fromUtf8((*D)->model ? (*D)->model : "")).trimmed();
    List.push_back({Name, Label.isEmpty() ? Name : Label + QStringLiteral(" (") + Name + QLatin1Char(')')});
  }
  return List;
}

// Status tells the reason whenever nullptr comes back: a good status with a null handle is turned
// into SANE_STATUS_INVAL. On success the returned object owns the handle and closes it.
std::unique_ptr<TSaneDevice> TSaneDevice::Open(const QString& Name, SANE_Status& Status) {
  SANE_Handle H = nullptr;
  Status = sane_open(Name.toUtf8().constData(), &H);
  if (Status != SANE_STATUS_GOOD || !H) {
    if (Status == SANE_STATUS_GOOD) Status = SANE_STATUS_INVAL;
    return nullptr;
  }
  return std::unique_ptr<TSaneDevice>(new TSaneDevice(Name, H));
}

// The cancel ends a scan that may still be going, which SANE wants before the handle is closed.
TSaneDevice::~TSaneDevice() {
  sane_cancel(FHandle);
  sane_close(FHandle);
}

// Lists are filled just for options that can be set, while the current source, mode and resolution
// are read either way, so a current value may come with an empty list.
TScanChoices TSaneDevice::Choices() const {
  TScanChoices C;
  SANE_Int I = 0;
  if (const SANE_Option_Descriptor* D = FindOption(FHandle, SANE_NAME_SCAN_SOURCE, I); D && SANE_OPTION_IS_SETTABLE(D->cap))
    C.Sources = StringChoices(D);
  C.Source = GetString(FHandle, SANE_NAME_SCAN_SOURCE);
  if (const SANE_Option_Descriptor* D = FindOption(FHandle, SANE_NAME_SCAN_MODE, I); D && SANE_OPTION_IS_SETTABLE(D->cap)) {
    // Colour, grey and lineart, as far as the device has them; another device's own
    // names when it has none of them.
    const QStringList All = StringChoices(D);
    for (const char* Known : {SANE_VALUE_SCAN_MODE_COLOR, SANE_VALUE_SCAN_MODE_GRAY, SANE_VALUE_SCAN_MODE_LINEART})
      if (All.contains(QLatin1String(Known))) C.Modes << QLatin1String(Known);
    if (C.Modes.isEmpty()) C.Modes = All;
  }
  C.Mode = GetString(FHandle, SANE_NAME_SCAN_MODE);
  if (const SANE_Option_Descriptor* D = FindOption(FHandle, SANE_NAME_SCAN_RESOLUTION, I);
      D && SANE_OPTION_IS_SETTABLE(D->cap) && (D->type == SANE_TYPE_INT || D->type == SANE_TYPE_FIXED)) {
    if (D->constraint_type == SANE_CONSTRAINT_WORD_LIST) {
      // Element 0 of a SANE word list is the count; the values follow from 1.
      const SANE_Word* W = D->constraint.word_list;
      for (SANE_Word k = 1; k <= W[0]; ++k) C.Resolutions.push_back(int(std::lround(WordToDouble(D, W[k]))));
    } else {
      // Without a constraint these limits let all the common resolutions through. A range of 50 to
      // 1200 offers 50, 75, 100, 150, 200, 300, 600 and 1200; a range holding none of them, such
      // as 5000 to 9600, offers its minimum, 5000.
      double Lo = 0, Hi = 1e9;
      if (D->constraint_type == SANE_CONSTRAINT_RANGE) {
        Lo = WordToDouble(D, D->constraint.range->min);
        Hi = WordToDouble(D, D->constraint.range->max);
      }
      for (int R : CommonResolutions)
        if (R >= Lo && R <= Hi) C.Resolutions.push_back(R);
      if (C.Resolutions.empty()) C.Resolutions.push_back(int(std::lround(Lo)));
    }
  }
  C.Resolution = int(std::lround(Resolution()));
  return C;
}

// Source and mode go first because setting them can change the other options of a device. The
// resolution's descriptor is therefore looked up after them, so that its limits fit the new state.
// Empty texts and a resolution of 0 or less leave the device's setting alone.
void TSaneDevice::Apply(const TScanOptions& Options) {
  if (!Options.Source.isEmpty()) SetString(FHandle, SANE_NAME_SCAN_SOURCE, Options.Source);
  if (!Options.Mode.isEmpty()) SetString(FHandle, SANE_NAME_SCAN_MODE, Options.Mode);
  if (Options.Resolution <= 0) return;
  SANE_Int I = 0;
  const SANE_Option_Descriptor* D = FindOption(FHandle, SANE_NAME_SCAN_RESOLUTION, I);
  // W below is a single word, so an option of another size must not be written from it.
  if (!D || !SANE_OPTION_IS_SETTABLE(D->cap) || D->size != sizeof(SANE_Word) ||
      (D->type != SANE_TYPE_INT && D->type != SANE_TYPE_FIXED))
    return;
  auto ToWord = [D](double V) { return D->type == SANE_TYPE_FIXED ? SANE_FIX(V) : SANE_Word(std::lround(V)); };
  SANE_Word W = ToWord(Options.Resolution);
  if (D->constraint_type == SANE_CONSTRAINT_RANGE) {
    // The range is given in the option's own words, so clamping comes after the conversion to
    // fixed point.
    W = std::clamp(W, D->constraint.range->min, D->constraint.range->max);
  } else if (D->constraint_type == SANE_CONSTRAINT_WORD_LIST) {
    const SANE_Word* L = D->constraint.word_list;
    if (L[0] < 1) return;
    // Picks the nearest listed value; on a tie the earlier one stays. With 150, 300 and 600
    // listed, 200 gives 150, and so does 225.
    SANE_Word Best = L[1];
    for (SANE_Word k = 2; k <= L[0]; ++k)
      if (std::abs(WordToDouble(D, L[k]) - Options.Resolution) < std::abs(WordToDouble(D, Best) - Options.Resolution))
        Best = L[k];
    W = Best;
  }
  sane_control_option(FHandle, I, SANE_ACTION_SET_VALUE, &W, nullptr);
}

// Asks the device for its current value, which may differ from the one requested. The horizontal
// resolution is preferred where it is a separate option; 0 means unknown.
double TSaneDevice::Resolution() const {
  SANE_Int I = 0;
  const SANE_Option_Descriptor* D = FindOption(FHandle, SANE_NAME_SCAN_X_RESOLUTION, I);
  if (!D) D = FindOption(FHandle, SANE_NAME_SCAN_RESOLUTION, I);
  if (!D || D->size != sizeof(SANE_Word) || (D->type != SANE_TYPE_INT && D->type != SANE_TYPE_FIXED)) return 0;
  SANE_Word W = 0;
  if (sane_control_option(FHandle, I, SANE_ACTION_GET_VALUE, &W, nullptr) != SANE_STATUS_GOOD) return 0;
  return WordToDouble(D, W);
}

// Run relies on this check before it allocates or converts: an accepted line has at least one byte
// and holds all its samples. A line count of 0 or less, SANE's -1 for an unknown height, passes
// here and is limited while reading.
TScanParamCheck CheckScanParameters(const SANE_Parameters& P) {
  const bool Colour = P.format == SANE_FRAME_RGB;
  const bool Known = Colour || P.format == SANE_FRAME_GRAY || P.format == SANE_FRAME_RED ||
                     P.format == SANE_FRAME_GREEN || P.format == SANE_FRAME_BLUE;
  if (!Known || (P.depth != 1 && P.depth != 8 && P.depth != 16) || P.pixels_per_line <= 0) return TScanParamCheck::Unsupported;
  // Bits are rounded up to whole bytes: 2550 lineart pixels need (2550 + 7) / 8 = 319 bytes.
  const int64_t Needed = (int64_t{P.pixels_per_line} * (Colour ? 3 : 1) * P.depth + 7) / 8;
  if (P.bytes_per_line < Needed || P.bytes_per_line > MaxBytesPerLine) return TScanParamCheck::Unsupported;
  if (P.pixels_per_line > ScanMaxSide || P.lines > ScanMaxSide) return TScanParamCheck::TooLarge;
  // The finished image takes 3 bytes a pixel whatever the scan's depth, and with the block's
  // overhead it must fit a signed 32-bit size.
  if (P.lines > 0 && int64_t{P.pixels_per_line} * P.lines * 3 + BlockOverhead > INT32_MAX) return TScanParamCheck::TooLarge;
  return TScanParamCheck::Ok;
}

// Row takes 3 bytes a pixel in the order blue, green, red. A single-colour pass writes just its
// own channel, so the rows must keep what earlier passes left there.
void ConvertScanLine(const SANE_Parameters& P, const uint8_t* Line, uint8_t* Row) {
  const int W = P.pixels_per_line;
  auto Sample = [&P, Line](int64_t k) -> uint8_t {  // the k-th sample of the line, 8-bit
    if (P.depth == 8) return Line[k];
    if (P.depth == 16) {
      // 16-bit samples come in the machine's byte order, and the high byte is kept: 0x1234 becomes
      // 0x12. Copying avoids an unaligned read.
      uint16_t V;
      std::memcpy(&V, Line + 2 * k, 2);
      return uint8_t(V >> 8);
    }
    // The leftmost pixel is the highest bit: sample 10 is bit 5 of byte 1.
    return (Line[k >> 3] >> (7 - (k & 7))) & 1 ? 255 : 0;
  };
  switch (P.format) {
    case SANE_FRAME_RGB:
      for (int x = 0; x < W; ++x, Row += 3) {
        Row[2] = Sample(3 * int64_t{x});
        Row[1] = Sample(3 * int64_t{x} + 1);
        Row[0] = Sample(3 * int64_t{x} + 2);
      }
      break;
    case SANE_FRAME_GRAY:
      for (int x = 0; x < W; ++x, Row += 3) {
        // In lineart a set bit is black.
        const uint8_t V = P.depth == 1 ? uint8_t(255 - Sample(x)) : Sample(x);
        Row[0] = Row[1] = Row[2] = V;
      }
      break;
    default: {
      const int Channel = P.format == SANE_FRAME_RED ? 2 : P.format == SANE_FRAME_GREEN ? 1 : 0;
      for (int x = 0; x < W; ++x) Row[3 * x + Channel] = Sample(x);
    }
  }
}

// Compares raw bytes read with those announced; -1 means that the total is not known. The cap
// covers devices that send more than they announced.
int TScanJob::Percent() const {
  const int64_t E = FExpected.load();
  if (E <= 0) return -1;
  return int(std::min<int64_t>(100, FRead.load() * 100 / E));
}

// Cancels once per started scan; repeated calls do nothing, so Fail may follow it.
void TScanJob::StopDevice() {
  if (!FStarted) return;
  FStarted = false;
  sane_cancel(FHandle);
}

// Once cancelling was asked for, whatever error the device reports counts as Cancelled, though
// Status keeps the reported code. Width and Height set beforehand survive.
void TScanJob::Fail(TScanResult::TEnd End, SANE_Status Status, const char* Step) {
  FResult.End = Status == SANE_STATUS_CANCELLED || FCancel ? TScanResult::TEnd::Cancelled : End;
  FResult.Status = Status;
  FResult.Step = QLatin1String(Step);
  StopDevice();
}

void TScanJob::Run() {
  FResult = TScanResult();
  FStarted = false;
  std::vector<uint8_t> Pixels, Line, Chunk(size_t(1) << 16);
  int Width = 0, Rows = 0, MaxRows = 0;
  // A colour scan may come as three frames, one per channel, each with its own sane_start. The
  // format decides the channel, so their order does not matter.
  for (int Frame = 0; Frame < 3; ++Frame) {
    if (FCancel) return Fail(TScanResult::TEnd::Cancelled, SANE_STATUS_CANCELLED, "sane_start");
    SANE_Status S = sane_start(FHandle);
    if (S != SANE_STATUS_GOOD) return Fail(TScanResult::TEnd::Error, S, "sane_start");
    FStarted = true;
    SANE_Parameters P{};
    S = sane_get_parameters(FHandle, &P);
    if (S != SANE_STATUS_GOOD) return Fail(TScanResult::TEnd::Error, S, "sane_get_parameters");
    const TScanParamCheck Check = CheckScanParameters(P);
    const bool Pass = P.format == SANE_FRAME_RED || P.format == SANE_FRAME_GREEN || P.format == SANE_FRAME_BLUE;
    if (Check == TScanParamCheck::TooLarge) {
      FResult.Width = P.pixels_per_line;
      FResult.Height = P.lines;
      return Fail(TScanResult::TEnd::TooLarge, SANE_STATUS_NO_MEM, "sane_get_parameters");
    }
    // Later frames are merged into the rows of the first, so they must be single-colour passes of
    // the same width.
    if (Check != TScanParamCheck::Ok || (Frame > 0 && (!Pass || P.pixels_per_line != Width)))
      return Fail(TScanResult::TEnd::Error, SANE_STATUS_UNSUPPORTED, "sane_get_parameters");
    if (Frame == 0) {
      Width = P.pixels_per_line;
      const int64_t RowBytes = int64_t{Width} * 3;
      // Keeps the buffer within the 32-bit size when the height is unknown: a width of 2550 gives
      // 7650 bytes a row and at most 280716 rows, less if ScanMaxSide is lower.
      MaxRows = int(std::min<int64_t>(ScanMaxSide, (INT32_MAX - BlockOverhead) / RowBytes));
      if (P.lines > 0) {
        MaxRows = std::min(MaxRows, P.lines);
        // Memory is only reserved; rows are added as they arrive, so a scan that ends early gives
        // a shorter image.
        Pixels.reserve(size_t(RowBytes) * size_t(P.lines));
        FExpected = int64_t{P.bytes_per_line} * P.lines * (Pass ? 3 : 1);
      }
    }
    Line.resize(size_t(P.bytes_per_line));
    // Reads need not end at a line's end, so the partial line is carried over: a full chunk of
    // 65536 bytes with 7650-byte lines gives 8 lines and leaves 4336 bytes for the next read. An
    // incomplete line at the end of a frame is dropped.
    size_t Filled = 0;
    int Row = 0;
    const int64_t RowBytes = int64_t{Width} * 3;
    for (;;) {
      if (FCancel) return Fail(TScanResult::TEnd::Cancelled, SANE_STATUS_CANCELLED, "sane_read");
      SANE_Int Len = 0;
      S = sane_read(FHandle, Chunk.data(), SANE_Int(Chunk.size()), &Len);
      if (S == SANE_STATUS_EOF) break;
      if (S != SANE_STATUS_GOOD) return Fail(TScanResult::TEnd::Error, S, "sane_read");
      FRead += std::max<SANE_Int>(Len, 0);
      const uint8_t* Src = Chunk.data();
      size_t Left = size_t(std::clamp<SANE_Int>(Len, 0, SANE_Int(Chunk.size())));
      while (Left > 0) {
        const size_t Take = std::min(Left, Line.size() - Filled);
        std::memcpy(Line.data() + Filled, Src, Take);
        Filled += Take;
        Src += Take;
        Left -= Take;
        if (Filled < Line.size()) break;
        Filled = 0;
        if (Frame == 0) {
          if (Row >= MaxRows) {
            // More lines than the device announced, or than the block can carry.
            if (P.lines > 0) break;
            FResult.Width = Width;
            FResult.Height = Row + 1;
            return Fail(TScanResult::TEnd::TooLarge, SANE_STATUS_NO_MEM, "sane_read");
          }
          // New rows start at zero, so channels not yet scanned are black until their pass fills
          // them.
          Pixels.resize(Pixels.size() + size_t(RowBytes), 0);
        } else if (Row >= Rows) {
          break;  // a later pass longer than the first: its extra lines are dropped
        }
        ConvertScanLine(P, Line.data(), Pixels.data() + size_t(Row) * size_t(RowBytes));
        ++Row;
      }
      if (Frame == 0 && P.lines > 0 && Row >= MaxRows) break;
      if (Frame > 0 && Row >= Rows) break;
    }
    // A cancelled device may end its frame as if it were complete.
    if (FCancel) return Fail(TScanResult::TEnd::Cancelled, SANE_STATUS_CANCELLED, "sane_read");
    // The first frame fixes the height; a shorter later pass leaves its channel at zero in the
    // remaining rows.
    if (Frame == 0) Rows = Row;
    if (P.last_frame || !Pass) break;
  }
  StopDevice();  // only the first image of a scan is taken
  // The device may have ended its frame without one complete line, which counts as an error rather
  // than an empty image.
  if (Rows <= 0) return Fail(TScanResult::TEnd::Error, SANE_STATUS_EOF, "sane_read");
  auto Bmp = std::make_unique<TBitmap>(Width, Rows, TPixelFormat::pf24bit);
  const size_t RowBytes = size_t(Width) * 3;
  // The gathered rows lie without padding, so each is copied to its own scan line of the bitmap.
  for (int y = 0; y < Rows; ++y) std::memcpy(Bmp->ScanLine(y), Pixels.data() + RowBytes * size_t(y), RowBytes);
  FResult.End = TScanResult::TEnd::Image;
  FResult.Width = Width;
  FResult.Height = Rows;
  FResult.Bitmap = std::move(Bmp);
}
