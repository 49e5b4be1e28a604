/* A control device for tests, loaded by libasound as an external control
 * plugin. It offers, for each name in "names" (default "PCM"), a stereo
 * "<name> Playback Volume" (0..max, default 255) and, unless "switches" is 0,
 * a stereo "<name> Playback Switch". The values live in a text file, one
 * line per name: "<name> <left> <right> <left switch> <right switch>", so
 * every process that opens the device (amixer included) sees the same
 * mixer. Changes to the file, by any process, become value events: the poll
 * descriptor is an inotify watch on the file's folder.
 *
 *   ctl_type.yyfake { lib "<path of this module>" }
 *   ctl.mixer { type yyfake file "<folder>/state" max 87 names "Master PCM" }
 */
#include <alsa/asoundlib.h>
#include <alsa/control_external.h>

#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/inotify.h>
#include <unistd.h>

/* With switches each name has two elements, so MAX_ELEMENTS bounds the pending-event queue. */
#define MAX_NAMES 4
#define MAX_ELEMENTS (2 * MAX_NAMES)

/* One per opened device: allocated in the open function, attached as private_data and freed in
   closeCtl. */
typedef struct {
    snd_ctl_ext_t ext;
    char path[PATH_MAX];
    /* The last component of `path`, compared with the names in inotify events, since the watch is
       on the whole folder. */
    char fileName[NAME_MAX + 1];
    long max;
    int count;                     /* names */
    char names[MAX_NAMES][32];
    int switches;
    /* Per name: left volume, right volume, left switch, right switch. */
    long known[MAX_NAMES][4];      /* values last reported by events */
    /* Numids are element offsets plus one. */
    unsigned pending[MAX_ELEMENTS]; /* numids of changes not yet read */
    int npending;
} yyfake_t;

/* Each name's elements are its volume, then its switch when switches are on. */
static int perName(const yyfake_t *f) { return f->switches ? 2 : 1; }

/* Names missing from the file, or a missing file, read as volume 0/0 with switches on. Lines for
   unknown names are skipped, and parsing stops at the first malformed line. */
static void load(const yyfake_t *f, long values[MAX_NAMES][4]) {
    for (int i = 0; i < f->count; ++i) {
        values[i][0] = values[i][1] = 0;
        values[i][2] = values[i][3] = 1;
    }
    FILE *in = fopen(f->path, "r");
    if (!in) return;
    char name[64];
    long v[4];
    while (fscanf(in, "%63s %ld %ld %ld %ld", name, &v[0], &v[1], &v[2], &v[3]) == 5) {
        for (int i = 0; i < f->count; ++i)
            if (strcmp(name, f->names[i]) == 0) memcpy(values[i], v, sizeof v);
    }
    fclose(in);
}

/* Written beside the file and renamed over it, so a reader in another
 * process never sees half a file. */
static int save(const yyfake_t *f, long values[MAX_NAMES][4]) {
    char tmp[PATH_MAX + 32];
    /* The process id keeps two processes from writing the same temporary file. */
    snprintf(tmp, sizeof tmp, "%s.%ld.tmp", f->path, (long)getpid());
    FILE *out = fopen(tmp, "w");
    if (!out) return -errno;
    for (int i = 0; i < f->count; ++i)
        fprintf(out, "%s %ld %ld %ld %ld\n", f->names[i], values[i][0], values[i][1],
                values[i][2], values[i][3]);
    /* On failure the temporary file is removed and -EIO is reported. */
    if (fclose(out) != 0 || rename(tmp, f->path) != 0) {
        unlink(tmp);
        return -EIO;
    }
    return 0;
}

/* Element offset -> name index and kind. */
static void decode(const yyfake_t *f, unsigned offset, int *index, int *isSwitch) {
    *index = (int)offset / perName(f);
    *isSwitch = f->switches && (offset % 2) == 1;
}

static int elemCount(snd_ctl_ext_t *ext) {
    yyfake_t *f = ext->private_data;
    return f->count * perName(f);
}

/* Offsets run name 0 volume, name 0 switch, name 1 volume, and so on. With names "Master PCM" and
   switches on, offset 3 is "PCM Playback Switch"; without switches, offset 1 is "PCM Playback
   Volume". */
static int elemList(snd_ctl_ext_t *ext, unsigned int offset, snd_ctl_elem_id_t *id) {
    yyfake_t *f = ext->private_data;
    if (offset >= (unsigned)elemCount(ext)) return -EINVAL;
    int index, isSwitch;
    decode(f, offset, &index, &isSwitch);
    char name[64];
    snprintf(name, sizeof name, "%s Playback %s", f->names[index], isSwitch ? "Switch" : "Volume");
    snd_ctl_elem_id_set_interface(id, SND_CTL_ELEM_IFACE_MIXER);
    snd_ctl_elem_id_set_name(id, name);
    return 0;
}

/* A linear search by name only; the matching offset becomes the key. */
static snd_ctl_ext_key_t findElem(snd_ctl_ext_t *ext, const snd_ctl_elem_id_t *id) {
    const char *wanted = snd_ctl_elem_id_get_name(id);
    for (int offset = 0; offset < elemCount(ext); ++offset) {
        snd_ctl_elem_id_t *probe;
        snd_ctl_elem_id_alloca(&probe);
        elemList(ext, (unsigned)offset, probe);
        if (strcmp(wanted, snd_ctl_elem_id_get_name(probe)) == 0) return (snd_ctl_ext_key_t)offset;
    }
    return SND_CTL_EXT_KEY_NOT_FOUND;
}

/* Every element is two-channel and read-write; switches are boolean and volumes integer. */
static int getAttribute(snd_ctl_ext_t *ext, snd_ctl_ext_key_t key, int *type, unsigned int *acc,
                        unsigned int *count) {
    int index, isSwitch;
    decode(ext->private_data, (unsigned)key, &index, &isSwitch);
    *type = isSwitch ? SND_CTL_ELEM_TYPE_BOOLEAN : SND_CTL_ELEM_TYPE_INTEGER;
    *acc = SND_CTL_EXT_ACCESS_READWRITE;
    *count = 2;
    return 0;
}

/* Every integer element has the range 0..max. */
static int getIntegerInfo(snd_ctl_ext_t *ext, snd_ctl_ext_key_t key, long *imin, long *imax,
                          long *istep) {
    yyfake_t *f = ext->private_data;
    (void)key;
    *imin = 0;
    *imax = f->max;
    *istep = 0;
    return 0;
}

/* The file is read on each call, so a write by any process shows up at once. */
static int readInteger(snd_ctl_ext_t *ext, snd_ctl_ext_key_t key, long *value) {
    yyfake_t *f = ext->private_data;
    long values[MAX_NAMES][4];
    int index, isSwitch;
    decode(f, (unsigned)key, &index, &isSwitch);
    load(f, values);
    value[0] = values[index][isSwitch ? 2 : 0];
    value[1] = values[index][isSwitch ? 3 : 1];
    return 0;
}

static int writeInteger(snd_ctl_ext_t *ext, snd_ctl_ext_key_t key, long *value) {
    yyfake_t *f = ext->private_data;
    long values[MAX_NAMES][4];
    int index, isSwitch;
    decode(f, (unsigned)key, &index, &isSwitch);
    const long top = isSwitch ? 1 : f->max;
    /* Like a strict driver: a value outside the range is refused. */
    if (value[0] < 0 || value[0] > top || value[1] < 0 || value[1] > top) return -EINVAL;
    /* The whole file is read, changed and saved, so the other names' values are kept. */
    load(f, values);
    values[index][isSwitch ? 2 : 0] = value[0];
    values[index][isSwitch ? 3 : 1] = value[1];
    return save(f, values);
}

static void drainInotify(yyfake_t *f, int *relevant) {
    /* The buffer is aligned so its bytes can be read as inotify_event records. */
    char buf[4096] __attribute__((aligned(__alignof__(struct inotify_event))));
    ssize_t n;
    /* The descriptor is non-blocking, so the loop ends once the queue is empty. */
    while ((n = read(f->ext.poll_fd, buf, sizeof buf)) > 0) {
        for (char *p = buf; p < buf + n;) {
            const struct inotify_event *ev = (const struct inotify_event *)p;
            if (ev->len > 0 && strcmp(ev->name, f->fileName) == 0) *relevant = 1;
            /* Each record is the fixed header followed by ev->len bytes of name. */
            p += sizeof(struct inotify_event) + ev->len;
        }
    }
}

/* Drops queued events and takes the current file as the baseline, so changes made before
   subscribing are not reported. */
static void snapshot(yyfake_t *f) {
    int relevant = 0;
    drainInotify(f, &relevant);
    load(f, f->known);
    f->npending = 0;
}

static void subscribeEvents(snd_ctl_ext_t *ext, int subscribe) {
    /* Unsubscribing changes nothing here; readEvent drops pending events while unsubscribed. */
    if (subscribe) snapshot(ext->private_data);
}

/* Like the kernel, one pending event per element however often it changed. */
static void push(yyfake_t *f, unsigned numid) {
    /* An element already queued is not queued again. */
    for (int i = 0; i < f->npending; ++i)
        if (f->pending[i] == numid) return;
    f->pending[f->npending++] = numid;
}

/* One event per element whose values differ from those last reported. */
static int readEvent(snd_ctl_ext_t *ext, snd_ctl_elem_id_t *id, unsigned int *eventMask) {
    yyfake_t *f = ext->private_data;
    int relevant = 0;
    drainInotify(f, &relevant);
    if (relevant) {
        long now[MAX_NAMES][4];
        load(f, now);
        for (int i = 0; i < f->count; ++i) {
            /* A volume's numid is its offset plus one. With switches, name 1's volume is offset 2,
               numid 3, and its switch is numid 4. */
            if (now[i][0] != f->known[i][0] || now[i][1] != f->known[i][1])
                push(f, (unsigned)(i * perName(f)) + 1);
            if (f->switches && (now[i][2] != f->known[i][2] || now[i][3] != f->known[i][3]))
                push(f, (unsigned)(i * 2 + 1) + 1);
            /* The baseline moves even if no event is queued, so each difference is reported once. */
            memcpy(f->known[i], now[i], sizeof now[i]);
        }
    }
    if (!ext->subscribed) f->npending = 0;
    /* -EAGAIN tells the caller there are no more events. */
    if (f->npending == 0) return -EAGAIN;
    const unsigned numid = f->pending[0];
    /* Events come out in the order they were queued. */
    memmove(f->pending, f->pending + 1, sizeof(unsigned) * (size_t)(--f->npending));
    /* numid - 1 is the offset, which gives the element's name. */
    elemList(ext, numid - 1, id);
    snd_ctl_elem_id_set_numid(id, numid);
    *eventMask = SND_CTL_EVENT_MASK_VALUE;
    return 1;
}

static void closeCtl(snd_ctl_ext_t *ext) {
    yyfake_t *f = ext->private_data;
    close(f->ext.poll_fd);
    free(f);
}

static const snd_ctl_ext_callback_t callbacks = {
    .close = closeCtl,
    .elem_count = elemCount,
    .elem_list = elemList,
    .find_elem = findElem,
    .get_attribute = getAttribute,
    .get_integer_info = getIntegerInfo,
    .read_integer = readInteger,
    .write_integer = writeInteger,
    .subscribe_events = subscribeEvents,
    .read_event = readEvent,
};

/* Space-separated, at most MAX_NAMES names, each shorter than 32 bytes. Text beyond 255 bytes is
   cut off by the copy, and an empty list is refused. */
static int parseNames(yyfake_t *f, const char *text) {
    char copy[256];
    snprintf(copy, sizeof copy, "%s", text);
    f->count = 0;
    for (char *save = NULL, *t = strtok_r(copy, " ", &save); t; t = strtok_r(NULL, " ", &save)) {
        if (f->count == MAX_NAMES || strlen(t) >= sizeof f->names[0]) return -EINVAL;
        strcpy(f->names[f->count++], t);
    }
    return f->count > 0 ? 0 : -EINVAL;
}

SND_CTL_PLUGIN_DEFINE_FUNC(yyfake) {
    snd_config_iterator_t i, next;
    /* Defaults for the settings the configuration leaves out. */
    const char *file = NULL, *names = "PCM", *card = "YY Fake Card";
    long max = 255, switches = 1;
    int err;
    (void)root;

    snd_config_for_each(i, next, conf) {
        snd_config_t *n = snd_config_iterator_entry(i);
        const char *id;
        if (snd_config_get_id(n, &id) < 0) continue;
        /* These keys may appear in any control definition and carry no settings for this plugin. */
        if (strcmp(id, "comment") == 0 || strcmp(id, "type") == 0 || strcmp(id, "hint") == 0)
            continue;
        if (strcmp(id, "file") == 0) err = snd_config_get_string(n, &file);
        else if (strcmp(id, "names") == 0) err = snd_config_get_string(n, &names);
        else if (strcmp(id, "card") == 0) err = snd_config_get_string(n, &card);
        else if (strcmp(id, "max") == 0) err = snd_config_get_integer(n, &max);
        else if (strcmp(id, "switches") == 0) err = snd_config_get_integer(n, &switches);
        else err = -EINVAL;
        if (err < 0) {
            SNDERR("yyfake: bad field %s", id);
            return -EINVAL;
        }
    }
    if (!file || max < 1) {
        SNDERR("yyfake: needs a file and a maximum of at least 1");
        return -EINVAL;
    }

    yyfake_t *f = calloc(1, sizeof *f);
    if (!f) return -ENOMEM;
    snprintf(f->path, sizeof f->path, "%s", file);
    /* "/tmp/x/pcm" gives folder "/tmp/x" and fileName "pcm"; a path without a slash uses ".". */
    const char *slash = strrchr(f->path, '/');
    const char *base = slash ? slash + 1 : f->path;
    if (strlen(base) >= sizeof f->fileName) {
        free(f);
        return -ENAMETOOLONG;
    }
    strcpy(f->fileName, base);
    char folder[PATH_MAX];
    snprintf(folder, sizeof folder, "%s", f->path);
    if (slash) folder[slash - f->path] = '\0';
    else strcpy(folder, ".");
    f->max = max;
    f->switches = switches != 0;
    if ((err = parseNames(f, names)) < 0) {
        free(f);
        return err;
    }

    f->ext.poll_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (f->ext.poll_fd < 0 ||
        inotify_add_watch(f->ext.poll_fd, folder, IN_CLOSE_WRITE | IN_MOVED_TO) < 0) {
        err = -errno;
        if (f->ext.poll_fd >= 0) close(f->ext.poll_fd);
        free(f);
        return err;
    }
    /* The first baseline for readEvent's comparisons. */
    load(f, f->known);

    f->ext.version = SND_CTL_EXT_VERSION;
    f->ext.card_idx = 0;
    snprintf(f->ext.id, sizeof f->ext.id, "YYFake");
    snprintf(f->ext.driver, sizeof f->ext.driver, "yyfake");
    snprintf(f->ext.name, sizeof f->ext.name, "%s", card);
    snprintf(f->ext.longname, sizeof f->ext.longname, "%s (test control device)", card);
    snprintf(f->ext.mixername, sizeof f->ext.mixername, "%s", card);
    f->ext.callback = &callbacks;
    f->ext.private_data = f;

    /* On failure the descriptor and state are released here. */
    err = snd_ctl_ext_create(&f->ext, name, mode);
    if (err < 0) {
        close(f->ext.poll_fd);
        free(f);
        return err;
    }
    *handlep = f->ext.handle;
    return 0;
}

SND_CTL_PLUGIN_SYMBOL(yyfake)
