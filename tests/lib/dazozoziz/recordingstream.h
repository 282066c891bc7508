/*
 * Gives a test an std::ostream whose writes land in a shared Record: each bulk write through
 * xsputn becomes one piece, each character reaching overflow a one-character piece, a flush sets
 * flushed and the destructor sets deleted. Since the Record is held by shared_ptr, the test reads
 * it after the stream that wrote it is gone; Lengths shows how the writes were split.
 */
#pragma once
// A log target that records each write it receives as one piece, and its own deletion, in a
// record that outlives it (the log deletes the targets it owns).
#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

struct Record
{
    std::vector<std::string> pieces;
    bool deleted = false;
    bool flushed = false;

    std::string Text() const
    {
        std::string text;
        for (const std::string& piece : pieces)
        {
            text += piece;
        }
        return text;
    }
    std::vector<std::size_t> Lengths() const
    {
        std::vector<std::size_t> lengths;
        for (const std::string& piece : pieces)
        {
            lengths.push_back(piece.size());
        }
        return lengths;
    }
};

class RecordingStream : public std::ostream
{
public:
    explicit RecordingStream(const boost::shared_ptr<Record>& record)
        : std::ostream(&mBuffer), mBuffer(record)
    {
    }
    ~RecordingStream() override { mBuffer.record->deleted = true; }

    // A new target with a fresh record.
    static RecordingStream* Make(boost::shared_ptr<Record>& record)
    {
        // Replaces the caller's pointer with a new Record, so the caller keeps the record while
        // whoever takes the returned stream owns the stream.
        record = boost::make_shared<Record>();
        return new RecordingStream(record);
    }

private:
    struct Buffer : std::streambuf
    {
        explicit Buffer(const boost::shared_ptr<Record>& r) : record(r) {}
        std::streamsize xsputn(const char* text, std::streamsize length) override
        {
            record->pieces.emplace_back(text, static_cast<std::size_t>(length));
            return length;
        }
        int_type overflow(int_type c) override
        {
            if (!traits_type::eq_int_type(c, traits_type::eof()))
            {
                record->pieces.emplace_back(1, traits_type::to_char_type(c));
            }
            // Anything but eof reports success; no put area is ever set, so single characters
            // always come here.
            return 0;
        }
        int sync() override
        {
            record->flushed = true;
            return 0;
        }
        boost::shared_ptr<Record> record;
    };
    Buffer mBuffer;
};
