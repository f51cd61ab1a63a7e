/*
 * Drives three chained stages that turn bytes into Windows-1252 text and the text into items.
 * open() and openBytes() close the previous input and attach the new one to the source, then
 * startInput() starts the text before the items. Reading goes through the item stage, while seek()
 * has to move the source and restart the items together.
 */
#include "register/register_reader.h"

#include "register/item_loop.h"
#include "register/windows1252_input.h"

#include <algorithm>

namespace ortelan {

struct RegisterReader::Stages {
    Stages(std::size_t bufferSize, std::size_t encodingWindow)
        : text(source, bufferSize, encodingWindow),
          items(text, bufferSize)
    {
    }

    // The order of these members matters: they are built in it and destroyed in reverse, and text
    // is given source just as items is given text.
    ByteSource source;
    Windows1252Input text;
    ItemLoop items;
};

RegisterReader::RegisterReader(std::size_t bufferSize, std::size_t encodingWindow)
    : stages_(std::make_unique<Stages>(std::max<std::size_t>(bufferSize, 1), encodingWindow))
{
}

RegisterReader::~RegisterReader()
{
    close();
}

Outcome RegisterReader::open(const std::filesystem::path& file, FileRole role)
{
    close();
    if (Outcome opened = stages_->source.open(file, role); !opened.ok())
        return opened;
    return startInput();
}

Outcome RegisterReader::openBytes(std::string_view bytes, FileRole role)
{
    close();
    stages_->source.openBytes(bytes, role);
    return startInput();
}

Outcome RegisterReader::startInput()
{
    // The caller gets the outcome of start(); that of the close() after it is dropped.
    if (Outcome started = stages_->text.start(); !started.ok()) {
        close();
        return started;
    }
    stages_->items.restart(0);
    return Outcome::success();
}

bool RegisterReader::atEnd()
{
    return stages_->items.atEnd();
}

std::uint64_t RegisterReader::offset() const
{
    return stages_->items.offset();
}

bool RegisterReader::seek(std::uint64_t offset)
{
    // passesThrough() is asked first, so an input whose text is converted is refused before its
    // source is moved.
    if (!stages_->text.passesThrough() || !stages_->source.seek(offset))
        return false;
    stages_->items.restart(offset);
    return true;
}

void RegisterReader::readRecord(ParishRecord& into)
{
    stages_->items.readRecord(into);
}

ParishRecord RegisterReader::readRecord()
{
    ParishRecord record;
    readRecord(record);
    return record;
}

bool RegisterReader::nextRecord(RecordView& view, const RecordFilter* filter)
{
    return stages_->items.nextRecord(view, filter);
}

void RegisterReader::setBlockCheck(std::function<bool(std::uint64_t)> keepReading)
{
    stages_->source.setBlockCheck(std::move(keepReading));
}

bool RegisterReader::stopped() const
{
    return stages_->source.stopped();
}

Outcome RegisterReader::close()
{
    // Shut from the last stage to the first, so that no stage is still at work on one already
    // closed.
    stages_->items.stop();
    stages_->text.reset();
    return stages_->source.close();
}

}  // namespace ortelan
