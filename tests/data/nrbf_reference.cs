// Reference binary formatter for the save-file tests: writes or reads a stream whose root is a string.
//   write <stream file> <text file>   serializes the text file's UTF-8 content
//   read  <stream file> <text file>   deserializes and writes the string as UTF-8 (exit 3: root not a string)
using System;
using System.IO;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

static class NrbfReference {
    static int Main(string[] args) {
        if (args.Length != 3) return 2;
        var formatter = new BinaryFormatter();
        var utf8 = new UTF8Encoding(false);
        if (args[0] == "write") {
            using (var stream = File.Create(args[1])) formatter.Serialize(stream, File.ReadAllText(args[2], utf8));
            return 0;
        }
        if (args[0] == "read") {
            object root;
            using (var stream = File.OpenRead(args[1])) root = formatter.Deserialize(stream);
            var text = root as string;
            if (text == null) return 3;
            File.WriteAllText(args[2], text, utf8);
            return 0;
        }
        return 2;
    }
}
