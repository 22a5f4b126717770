#include "core/io/register_file_types.h"

#include "core/io/config_file.h"
#include "core/io/dir_access.h"
#include "core/io/file_access_encrypted.h"
#include "core/io/file_access.h"
#include "core/io/pck_packer.h"
#include "core/io/xml_parser.h"
#include "core/object/class_db.h"

void register_file_types() {
	ClassDB::register_abstract_class<FileAccess>();
	ClassDB::register_abstract_class<DirAccess>();
	ClassDB::register_class<PCKPacker>();
	ClassDB::register_class<ConfigFile>();
	ClassDB::register_class<XMLParser>();
}

void unregister_file_types() {
	FileAccessEncrypted::deinitialize();
}
