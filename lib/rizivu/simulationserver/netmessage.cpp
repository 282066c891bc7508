/*
 * Builds and parses the length-prefixed frames that the network nodes exchange. PrepareToSend
 * writes the payload size as four big-endian bytes in front of the message. Extract reads that
 * header back through DeclaredLength, copies the payload out and erases the whole frame from the
 * peer's buffer, so repeated calls walk consecutive frames.
 */
#include <rizivu/simulationserver/netmessage.h>

#include <rizivu/simulationserver/netbuffer.h>

namespace rizivu
{

NetMessage::NetMessage() = default;

NetMessage::~NetMessage() = default;

std::uint32_t NetMessage::DeclaredLength(const std::string& data, std::size_t offset)
{
    std::uint32_t length = 0;
    for (std::size_t i = 0; i < kHeaderSize; ++i)
    {
        // Most significant byte first: the bytes 00 00 01 02 give (1<<8)|2 = 258. Going through
        // unsigned char keeps a high byte such as 0xFF from sign-extending.
        length = (length << 8) | static_cast<unsigned char>(data[offset + i]);
    }
    return length;
}

void NetMessage::PrepareToSend(std::string& msg)
{
    const std::uint32_t length = static_cast<std::uint32_t>(msg.size());
    std::string header(kHeaderSize, '\0');
    for (std::size_t i = 0; i < kHeaderSize; ++i)
    {
        // Shifts 24, 16, 8 and 0 bits for the four header bytes, so a 258-byte message gets the
        // header 00 00 01 02.
        header[i] = static_cast<char>((length >> (8 * (kHeaderSize - 1 - i))) & 0xFFu);
    }
    msg.insert(0, header);
}

bool NetMessage::Extract(boost::shared_ptr<NetBuffer> buffer, std::string& msg)
{
    if (!buffer)
    {
        return false;
    }
    std::string& data = buffer->GetData();
    if (data.size() < kHeaderSize)
    {
        return false;
    }
    // In 64 bits: a length near 2^32 plus the header must not wrap around to a small size.
    const std::uint64_t length = DeclaredLength(data, 0);
    if (static_cast<std::uint64_t>(data.size()) < length + kHeaderSize)
    {
        return false;
    }
    msg.assign(data, kHeaderSize, static_cast<std::size_t>(length));
    data.erase(0, static_cast<std::size_t>(length) + kHeaderSize);
    // The parsers downstream read up to a NUL.
    msg.push_back('\0');
    return true;
}

void Class_NetMessage::DefineClass()
{
    DefineBaseClass("dazozoziz/Leaf");
}

} // namespace rizivu
