// A batch's print channel on its destination (`PREP_IMP` without its questions): the
// channel's bytes go to a file of the work folder (a new file beside the old one, put in
// its place when the batch ends, so a reader or another terminal never sees half a
// printout), to a port's device, or to a spool file handed to a queue of the print service
// when the batch ends.
#pragma once
#include <memory>
#include <string>

#include "print/print_channel.h"
#include "print/print_destination.h"

namespace vormel::print {

class PrintOutput {
 public:
  // Opens the destination; throws PrintError (CP850 text) when it cannot.
  explicit PrintOutput(Destination destination, int copies = 1);
  ~PrintOutput();  // a batch not finished leaves the old file and prints nothing
  PrintOutput(const PrintOutput&) = delete;
  PrintOutput& operator=(const PrintOutput&) = delete;

  PrintChannel& channel() { return channel_; }
  const Destination& destination() const { return destination_; }

  // Ends the batch: the file in its place, or the spool file sent to the queue. Throws
  // PrintError when the bytes could not be written or the queue refused them.
  void finish();

 private:
  class FileSink;
  static std::unique_ptr<FileSink> open_sink(const Destination& to, std::string& written);

  Destination destination_;
  int copies_;
  std::string written_;  // the file the bytes go to
  std::unique_ptr<FileSink> sink_;
  PrintChannel channel_;
  bool finished_ = false;
};

}  // namespace vormel::print
