#pragma once
// The setting conversions that talk to the instrument: trigger levels between divisions and volts,
// the volts per division of a trigger source, and the pattern and duration codes of the logic
// analyser triggers with the command that sends them and the parser of their answer.
#include <QString>
#include <array>
#include <cstdint>

namespace TransferJobs {
class JobIO;
}

namespace StringFunc {

// A level kept in divisions of its source's screen, as the volts the level commands take: the
// shortest text of level x scale - offset (a signal of V volts sits at (V + offset) / scale
// divisions). "CH1" and "CH2" ask the instrument for their scale and offset; "EXT" is 0.2 V,
// "EXT5" 1 V, anything else 0, all without offset.
QString DivToSourceVolts(const QString& level, const QString& source);
QString DivToSourceVolts(const QString& level, const QString& source, TransferJobs::JobIO& io);

// Volts per division of a source as text: the channel's scale answer for "CH1" / "CH2", "0.2" for
// "EXT", "1" for "EXT5", "0" for "AC"; "" for anything else.
QString SourceScale(const QString& source);

// After the code of channel Dn changed: keeps at most one edge among the pattern codes (clearing
// the first other edge to "X" and rewriting its Controller item), then sends the pattern command of
// the current method (PATTERN, else DURATION) built from its codes.
void SendPatternTrigger(std::uint8_t n);
void SendPatternTrigger(std::uint8_t n, TransferJobs::JobIO& io);

// The command value of a set of codes (element 16 - k holds Dk): "value,mask" and, for an edge,
// ",k,1" (rising) or ",k,0" (falling). n is the channel whose edge counts first.
QString PatternCommandValue(const std::array<QString, 18>& codes, std::uint8_t n);

// Fills the 16 channel codes from an answer "value,mask[,CHANk,Positive|Negative|None]". False,
// with the codes unchanged, for an answer with more than four fields; a field 3 too short to name
// a channel fails after the levels and don't-cares were stored.
bool ParsePatternReply(const QString& answer, std::array<QString, 18>& codes);

// Whether a code is an edge (either spelling of rising or falling), and which.
bool IsRisingCode(const QString& code);
bool IsFallingCode(const QString& code);

} // namespace StringFunc
